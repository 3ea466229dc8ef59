// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "http/byte_buffer.h"

#include <functional>
#include <string>
#include <string_view>

namespace setezor {

// The last answer of a post: its status (0 without an HTTP status line; a
// redirect only where redirects are refused), its body, and whether its
// header lines were left in the header file.
struct FormAnswer {
    int status = 0;
    ByteBuffer body;
    bool headerFileWritten = false;
};

// Whether a post follows the redirects it is answered with, or returns the
// redirect as its answer.
enum class Redirects { Follow, Refuse };

// The file a post leaves the last answer's status line and header lines in,
// in the current directory, where that is safe: a by-product of the post,
// skipped where the directory cannot be written or the name is a link, a
// pipe, or a file of another user's or open to all.
inline constexpr const char* headerFileName = "Head.txt";

// Told, as the answer arrives, of each piece of its body, once and in order:
// what a watcher costs grows with the bytes that arrive, never with the body so far.
using BodyProgress = std::function<void(std::string_view arrived)>;

// Posts a form held in a request file and returns the last answer; the
// window's poster (http/exchange/, over Qt Network) is the one the program has.
class FormPost {
public:
    virtual ~FormPost() = default;
    // Returns once the exchange is over; throws std::runtime_error when it
    // cannot be completed.
    virtual FormAnswer post(const std::string& formAddress, const std::string& requestFile,
                            Redirects redirects = Redirects::Follow, const BodyProgress& progress = {}) = 0;
};

} // namespace setezor
