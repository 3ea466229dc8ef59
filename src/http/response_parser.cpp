// SPDX-License-Identifier: GPL-3.0-or-later
#include "response_parser.h"

#include "text/ascii.h"
#include "text/named_values.h"

#include <charconv>
#include <limits>
#include <stdexcept>

namespace setezor {

namespace {

std::int16_t statusOf(std::string_view statusLine)
{
    const std::size_t space = statusLine.find(' ');
    if (space == std::string_view::npos)
        return 0;
    std::string_view field = statusLine.substr(space + 1);
    field = field.substr(0, field.find(' '));
    if (!field.empty() && field.front() == '+')
        field.remove_prefix(1);
    int value = 0;
    const auto* end = field.data() + field.size();
    const auto [stop, error] = std::from_chars(field.data(), end, value);
    if (field.empty() || error != std::errc{} || stop != end
        || value < std::numeric_limits<std::int16_t>::min()
        || value > std::numeric_limits<std::int16_t>::max())
        return 0;
    return static_cast<std::int16_t>(value);
}

std::optional<std::uint64_t> lengthOf(std::string_view digits)
{
    std::uint64_t value = 0;
    const auto* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    if (digits.empty() || error != std::errc{} || stop != end)
        return std::nullopt;
    return value;
}

} // namespace

ResponseParser::ResponseParser(ResponseLimits limits)
    : limits_(limits)
{
}

void ResponseParser::feed(std::string_view bytes)
{
    if (!headerComplete_)
        feedHeader(bytes);
    if (bytes.empty())
        return;
    if (bytes.size() > limits_.maxBody - body_.size())
        throw std::runtime_error("Response body too large");
    body_.append(bytes);
}

void ResponseParser::feedHeader(std::string_view& bytes)
{
    while (!headerComplete_ && !bytes.empty()) {
        const std::size_t newline = bytes.find('\n');
        const std::size_t taken = newline == std::string_view::npos ? bytes.size() : newline + 1;
        header_.append(bytes.substr(0, taken));
        bytes.remove_prefix(taken);
        if (header_.size() - lineStart_ > limits_.maxHeaderLine)
            throw std::runtime_error("Response header line too long");
        if (header_.size() > limits_.maxHeader)
            throw std::runtime_error("Response header too large");
        if (newline != std::string_view::npos) {
            const bool crlf = header_.size() - lineStart_ >= 2 && header_[header_.size() - 2] == '\r';
            endLine(crlf ? 2 : 1);
        }
    }
}

void ResponseParser::endLine(std::size_t terminatorSize)
{
    const std::string_view line =
        std::string_view(header_).substr(lineStart_, header_.size() - lineStart_ - terminatorSize);
    lineStart_ = header_.size();
    if (!statusLineSeen_) {
        statusLineSeen_ = true;
        status_ = statusOf(line);
        return;
    }
    if (line.empty()) {
        headerComplete_ = true;
        return;
    }
    if (const auto location = valueOf(line, "location"))
        location_ = std::string(*location);
    else if (const auto cookie = valueOf(line, "set-cookie"))
        setCookie_ = std::string(*cookie);
    else if (const auto length = valueOf(line, "content-length"))
        contentLength_ = lengthOf(*length);
}

void ResponseParser::finish()
{
    if (!headerComplete_) {
        if (lineStart_ < header_.size())
            endLine(0);
        headerComplete_ = true;
    }
    if (contentLength_ && body_.size() < *contentLength_)
        throw std::runtime_error("Connection closed after " + std::to_string(body_.size()) + " of "
                                 + std::to_string(*contentLength_) + " bytes");
}

} // namespace setezor
