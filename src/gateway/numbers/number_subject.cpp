// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/numbers/number_subject.h"

#include "text/ascii.h"

#include <arpa/inet.h>
#include <charconv>
#include <cstring>
#include <stdexcept>

namespace setezor::gateway {

namespace {

std::optional<std::uint32_t> decimal(std::string_view digits, std::size_t maxDigits, std::uint64_t max)
{
    if (digits.empty() || digits.size() > maxDigits)
        return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || value > max)
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

NumberValue lastFour(std::uint32_t number)
{
    NumberValue value{};
    for (int i = 0; i < 4; ++i)
        value[15 - i] = static_cast<std::uint8_t>(number >> (8 * i));
    return value;
}

std::uint32_t lastFourOf(const NumberValue& value)
{
    return static_cast<std::uint32_t>(value[12]) << 24 | static_cast<std::uint32_t>(value[13]) << 16
        | static_cast<std::uint32_t>(value[14]) << 8 | value[15];
}

} // namespace

std::optional<NumberValue> ipv4Value(std::string_view dotted)
{
    std::uint32_t address = 0;
    for (int octet = 0; octet < 4; ++octet) {
        const std::size_t dot = dotted.find('.');
        if ((dot == std::string_view::npos) != (octet == 3))
            return std::nullopt;
        const auto part = decimal(dotted.substr(0, dot), 3, 255);
        if (!part)
            return std::nullopt;
        address = address << 8 | *part;
        dotted.remove_prefix(octet == 3 ? dotted.size() : dot + 1);
    }
    return lastFour(address);
}

std::optional<NumberValue> ipv6Value(std::string_view text)
{
    // inet_pton takes every form RFC 4291 gives, the dotted tail included.
    if (text.empty() || text.size() > INET6_ADDRSTRLEN || text.find(':') == std::string_view::npos)
        return std::nullopt;
    const std::string terminated(text);
    NumberValue value{};
    if (inet_pton(AF_INET6, terminated.c_str(), value.data()) != 1)
        return std::nullopt;
    return value;
}

std::optional<NumberValue> asNumberValue(std::string_view text)
{
    if (startsWithIgnoringCase(text, "AS"))
        text.remove_prefix(2);
    const auto number = decimal(text, 10, 0xFFFFFFFFU);
    return number ? std::optional(lastFour(*number)) : std::nullopt;
}

std::optional<NumberValue> numberValue(NumberKind kind, std::string_view text)
{
    switch (kind) {
    case NumberKind::Ipv4: return ipv4Value(text);
    case NumberKind::Ipv6: return ipv6Value(text);
    case NumberKind::AsNumber: return asNumberValue(text);
    }
    return std::nullopt;
}

std::string numberText(NumberKind kind, const NumberValue& value)
{
    switch (kind) {
    case NumberKind::Ipv4: {
        const std::uint32_t address = lastFourOf(value);
        return std::to_string(address >> 24) + "." + std::to_string(address >> 16 & 0xFF) + "."
            + std::to_string(address >> 8 & 0xFF) + "." + std::to_string(address & 0xFF);
    }
    case NumberKind::Ipv6: {
        char text[INET6_ADDRSTRLEN];
        inet_ntop(AF_INET6, value.data(), text, sizeof text);
        return text;
    }
    case NumberKind::AsNumber: return "AS" + std::to_string(lastFourOf(value));
    }
    return {};
}

NumberSubject numberSubjectOf(std::string_view typed)
{
    const std::string_view subject = trimSpaces(typed);
    if (subject.empty())
        throw std::invalid_argument("Не указано, о чём спросить: адрес IP или номер автономной системы");
    for (const NumberKind kind : {NumberKind::Ipv4, NumberKind::Ipv6, NumberKind::AsNumber})
        if (const auto value = numberValue(kind, subject))
            return {kind, *value, numberText(kind, *value)};
    throw std::invalid_argument("Это не адрес IP и не номер автономной системы. Укажите адрес IPv4 (193.0.6.139) "
                                "или IPv6 (2001:db8::1) либо номер AS (AS3333).");
}

} // namespace setezor::gateway
