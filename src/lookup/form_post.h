// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lookup/byte_buffer.h"
#include "lookup/exchange_rules.h"

#include <string>

namespace setezor {

// The last answer of a post: whether it succeeded (below 300), failed (from
// 400) or redirects, its status (0 without an HTTP status line), and its body.
struct FormAnswer {
    Outcome outcome;
    int status = 0;
    ByteBuffer body;
};

// Whether a post follows the redirects it is answered with, or returns the
// redirect as its answer.
enum class Redirects { Follow, Refuse };

// The file a post leaves the last answer's status line and header lines in,
// in the current directory.
inline constexpr const char* headerFileName = "Head.txt";

// Posts a form held in a request file and returns the last answer. The
// window's network code (net/, over Qt Network) implements it in a module of
// its own that the window loads on its first lookup.
class FormPost {
public:
    virtual ~FormPost() = default;
    // Returns once the exchange is over; throws std::runtime_error when it
    // cannot be completed.
    virtual FormAnswer post(const std::string& formAddress, const std::string& requestFile,
                            Redirects redirects = Redirects::Follow) = 0;
};

} // namespace setezor
