// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/numbers/number_range.h"

#include "text/ascii.h"

#include <algorithm>
#include <charconv>

namespace setezor::gateway {

namespace {

std::size_t bitsOf(NumberKind kind)
{
    return kind == NumberKind::Ipv6 ? 128 : 32;
}

// "200.57.128" stands for "200.57.128.0" in LACNIC's prefixes.
std::string withAllOctets(std::string_view address)
{
    std::string full(address);
    for (auto dots = std::count(full.begin(), full.end(), '.'); dots < 3; ++dots)
        full += ".0";
    return full;
}

std::optional<NumberRange> prefixOf(NumberKind kind, std::string_view address, std::string_view lengthText)
{
    if (kind == NumberKind::AsNumber)
        return std::nullopt;
    std::size_t length = 0;
    const auto [end, error] = std::from_chars(lengthText.data(), lengthText.data() + lengthText.size(), length);
    if (error != std::errc() || end != lengthText.data() + lengthText.size() || length > bitsOf(kind))
        return std::nullopt;
    const auto value = kind == NumberKind::Ipv4 ? ipv4Value(withAllOctets(address)) : ipv6Value(address);
    if (!value)
        return std::nullopt;
    NumberRange range{kind, *value, *value};
    // The bits past the prefix, counted in the value's last bitsOf(kind) bits.
    for (std::size_t bit = 128 - bitsOf(kind) + length; bit < 128; ++bit) {
        const auto mask = static_cast<std::uint8_t>(0x80 >> (bit % 8));
        range.first[bit / 8] &= static_cast<std::uint8_t>(~mask);
        range.last[bit / 8] |= mask;
    }
    return range;
}

// One end of "first - last": an RDAP address may carry a "/length", which
// adds nothing to it.
std::optional<NumberValue> endOf(NumberKind kind, std::string_view written)
{
    written = trimSpaces(written);
    return numberValue(kind, written.substr(0, written.find('/')));
}

} // namespace

bool NumberRange::contains(const NumberSubject& subject) const
{
    return subject.kind == kind && first <= subject.value && subject.value <= last;
}

bool NumberRange::within(const NumberRange& other) const
{
    return kind == other.kind && other.first <= first && last <= other.last;
}

bool NumberRange::isWholeSpace() const
{
    return kind != NumberKind::AsNumber && first == NumberValue{} && prefixOf(kind, kind == NumberKind::Ipv4 ? "0.0.0.0" : "::", "0")->last == last;
}

std::string NumberRange::text() const
{
    if (kind == NumberKind::AsNumber && first == last)
        return numberText(kind, first);
    return numberText(kind, first) + " - " + numberText(kind, last);
}

std::optional<NumberRange> numberRangeOf(NumberKind kind, std::string_view written)
{
    written = trimSpaces(written);
    // No address or AS number holds a dash: "a - b" and IANA's "1-1876" alike.
    if (const std::size_t dash = written.find('-'); dash != std::string_view::npos) {
        const auto first = endOf(kind, written.substr(0, dash));
        const auto last = endOf(kind, written.substr(dash + 1));
        if (!first || !last || *last < *first)
            return std::nullopt;
        return NumberRange{kind, *first, *last};
    }
    if (const std::size_t slash = written.find('/'); slash != std::string_view::npos)
        return prefixOf(kind, written.substr(0, slash), written.substr(slash + 1));
    const auto value = numberValue(kind, written);
    return value ? std::optional(NumberRange{kind, *value, *value}) : std::nullopt;
}

} // namespace setezor::gateway
