// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateway/numbers/number_subject.h"

#include <optional>
#include <string>
#include <string_view>

namespace setezor::gateway {

// A block of numbers a registry names, from its first to its last.
struct NumberRange {
    NumberKind kind;
    NumberValue first;
    NumberValue last;

    bool contains(const NumberSubject& subject) const;
    // Whether `other` covers all of this block: a block is within itself.
    bool within(const NumberRange& other) const;
    // The whole IPv4 or IPv6 space: what a registry's placeholder covers.
    bool isWholeSpace() const;
    // "193.0.0.0 - 193.0.7.255", "2001:db8:: - 2001:db8::ffff", "AS3333", "AS1 - AS5".
    std::string text() const;
};

// A block as the registries write it: "first - last" or "first-last" (each end may carry an
// RDAP "/length" after it, which says nothing more), a prefix "first/length"
// (LACNIC leaves out an IPv4 prefix's zero octets: "200.57.128/19"), or a
// single number. Nothing when it is none of these.
std::optional<NumberRange> numberRangeOf(NumberKind kind, std::string_view written);

} // namespace setezor::gateway
