// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/rdap/rdap_json.h"
#include "gateway/rdap/rdap_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace setezor::gateway {
namespace {

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(BoundedJson, RefusesDeepNestingAndLongArraysAsRead)
{
    const JsonBounds bounds{.depth = 8, .arrayItems = 5};
    EXPECT_NO_THROW(readRdapDocument(std::string(8, '[') + std::string(8, ']'), bounds));
    EXPECT_NO_THROW(readRdapDocument(R"({"a": [1, 2, 3, 4, 5], "b": {"c": [[], [], [], [], []]}})", bounds));
    const struct {
        std::string json;
        const char* saying;
    } refused[] = {
        {std::string(9, '[') + std::string(9, ']'), "вложен глубже 8"},
        {std::string(100000, '['), "вложен глубже 8"},
        {R"({"a": {"b": {"c": {"d": {"e": {"f": {"g": {"h": {}}}}}}}}})", "вложен глубже 8"},
        {"[1, 2, 3, 4, 5, 6]", "длиннее 5"},
        {R"({"x": [{}, {}, {}, {}, {}, {}]})", "длиннее 5"},
        {"<html>", "не JSON"},
        {R"({"a": "\xff"})", "не JSON"},
        {R"({"a": 1)", "не JSON"},
        {"[1e999]", "не умещается"},
    };
    for (const auto& c : refused) {
        try {
            readRdapDocument(c.json, bounds);
            ADD_FAILURE() << c.json.substr(0, 40);
        } catch (const RdapFormatError& error) {
            EXPECT_TRUE(contains(error.what(), c.saying)) << error.what();
        }
    }
}

} // namespace
} // namespace setezor::gateway
