// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The pieces of an RDAP record the reader (rdap_reader.cpp) keeps of each
// entity as it streams by: its roles, its jCard's properties (RFC 7095), the
// entities inside it; and the small ways lines are put together.

#include "gateway/numbers/network_record.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace setezor::gateway {

// `part` after `line`, `separator` between them; nothing for an empty part.
void appendJoined(std::string& line, std::string_view part, std::string_view separator);
// "label: value\n" after `out`, where the value is not empty.
void addLine(std::string& out, std::string_view label, std::string_view value);

// One jCard property being read: ["name", {params}, "type", value].
struct CardProperty {
    std::string name;
    bool named = false;
    std::string cc;         // the "cc" parameter of an address (RFC 8605)
    bool abuseType = false; // the "type" parameter names "abuse" (RIPE's abuse-mailbox)
    std::string text;       // the value when it is a scalar
    std::string flat;       // the value's texts, flattened
    std::string country;    // a structured value's seventh part: an address's country
};

// One entity being read, and what the entities inside it came to.
struct EntityReading {
    std::size_t depth = 0;
    std::string roles;
    std::uint32_t labelledRoles = 0; // each known role is named once
    bool registrar = false;
    bool registrant = false;
    bool abuse = false;
    std::string kind;
    AddressList emails, abuseTypedEmails;
    std::string name, organisation, country, email;
    std::string registrarName;
    std::string ianaIds;
    CardProperty property;
    std::string publicIdType, publicIdValue;
    std::string nestedLines;

    // A role the entity has, named in Russian once (RFC 9083's roles).
    void addRole(const std::string& role);
    // The property just read, where it is the first of its kind with a text.
    void takeProperty();
    // "  Role: name; organisation; country; e-mail", then the entities inside, indented.
    std::string lines() const;
};

} // namespace setezor::gateway
