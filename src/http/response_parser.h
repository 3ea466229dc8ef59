// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "byte_buffer.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace setezor {

// What a server may make us hold; beyond these the exchange ends with an error.
struct ResponseLimits {
    std::size_t maxHeaderLine = 64 * 1024;
    std::size_t maxHeader = 1024 * 1024;
    std::size_t maxBody = std::size_t{512} * 1024 * 1024;
};

// Reads an HTTP/1.0 answer fed in pieces of any size, as they arrive.
// The first line is the status line; header lines follow up to an empty line
// or the close of the connection; every later byte is body, up to the close.
// No transfer coding is undone. A Content-Length only tells a cut-off answer
// from a whole one: more bytes than announced are all kept.
class ResponseParser {
public:
    explicit ResponseParser(ResponseLimits limits = {});

    // Throws std::runtime_error when a limit is exceeded.
    void feed(std::string_view bytes);
    // The server closed the connection: this also ends an unfinished header.
    // Throws std::runtime_error when fewer body bytes came than were announced.
    void finish();

    bool headerComplete() const { return headerComplete_; }
    // The number in the status line's second field; 0 when there is none.
    std::int16_t status() const { return status_; }
    // The status line and header lines exactly as received, terminators included.
    const std::string& headerText() const { return header_; }
    // Values of the last "Location:" and "Set-Cookie:" lines, spaces trimmed.
    const std::optional<std::string>& location() const { return location_; }
    const std::optional<std::string>& setCookie() const { return setCookie_; }
    ByteBuffer& body() { return body_; }

private:
    void feedHeader(std::string_view& bytes);
    void endLine(std::size_t terminatorSize);

    ResponseLimits limits_;
    std::string header_;
    std::size_t lineStart_ = 0;
    bool statusLineSeen_ = false;
    bool headerComplete_ = false;
    std::int16_t status_ = 0;
    std::optional<std::string> location_;
    std::optional<std::string> setCookie_;
    std::optional<std::uint64_t> contentLength_;
    ByteBuffer body_;
};

} // namespace setezor
