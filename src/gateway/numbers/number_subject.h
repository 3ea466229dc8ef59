// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace setezor::gateway {

// The three spaces of numbers the regional registries hand out.
enum class NumberKind { Ipv4, Ipv6, AsNumber };

// A number of one of the spaces, big-endian: an IPv6 address takes all
// sixteen bytes, an IPv4 address or an AS number the last four.
using NumberValue = std::array<std::uint8_t, 16>;

// What an address lookup asks about.
struct NumberSubject {
    NumberKind kind;
    NumberValue value;
    std::string text; // as the registries are asked: "193.0.6.139", "2001:db8::1", "AS3333"
};

// Reads what was typed into the address box: an IPv4 address, an IPv6
// address in any of its forms, an AS number with or without "AS". Throws
// std::invalid_argument, with a Russian message for the page, on anything else.
NumberSubject numberSubjectOf(std::string_view typed);

// Numbers as the registries write them. An IPv4 address may carry leading
// zeros ("074.125.000.000"), read as decimal; an AS number its "AS".
std::optional<NumberValue> ipv4Value(std::string_view dotted);
std::optional<NumberValue> ipv6Value(std::string_view text);
std::optional<NumberValue> asNumberValue(std::string_view text);
std::optional<NumberValue> numberValue(NumberKind kind, std::string_view text);

// Dotted decimal, IPv6's short form in small letters, "AS" and the number.
std::string numberText(NumberKind kind, const NumberValue& value);

} // namespace setezor::gateway
