// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/rdap/rdap_json.h"
#include "gateway/rdap/rdap_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace setezor::gateway {
namespace {

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Writes down each event as it comes, as nlohmann-json's own tests log SAX events.
class EventLog final : public JsonReader {
public:
    EventLog()
        : JsonReader({})
    {
    }
    std::vector<std::string> events;

private:
    void onOpen(bool array, std::size_t index) override { events.push_back((array ? "[ at " : "{ at ") + std::to_string(index)); }
    void onKey(std::string name) override { events.push_back("key " + name); }
    void onValue(JsonScalar value, std::size_t index) override
    {
        const char* kind = value.isString ? "string " : value.isBoolean ? "boolean " : "scalar ";
        events.push_back(kind + value.text + " at " + std::to_string(index));
    }
    void onClose(std::size_t items) override { events.push_back("close of " + std::to_string(items)); }
};

TEST(JsonReader, HandsOnEachEventWithItsPlace)
{
    EventLog log;
    log.read(R"({"a": [1, "two", true, null, {"b": 2.50}], "c": []})");
    EXPECT_EQ(log.events, (std::vector<std::string>{
                              "{ at 0",
                              "key a",
                              "[ at 0",
                              "scalar 1 at 0",
                              "string two at 1",
                              "boolean true at 2",
                              "scalar  at 3",
                              "{ at 4",
                              "key b",
                              "scalar 2.50 at 0",
                              "close of 0",
                              "close of 5",
                              "key c",
                              "[ at 0",
                              "close of 0",
                              "close of 0",
                          }));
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
