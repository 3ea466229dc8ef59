// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/names/zone_spelling.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace setezor::gateway {
namespace {

TEST(ZoneSpelling, ACyrillicZoneReadsAsTheLatinOneMeant)
{
    const struct {
        std::string typed;
        std::string first;   // the same keys on the Russian layout
        std::string reading; // among the readings of its letters
    } cases[] = {
        {"кг", "ru", "kg"},
        {"сщь", "com", "ssch"},
        {"ру", "he", "ru"},
        {"ком", "rjv", "com"},
        {"КОМ", "rjv", "com"},
        {"нет", "ytn", "net"},
        {"co.ги", "co.ub", "co.gi"},
    };
    for (const auto& c : cases) {
        const auto readings = latinReadingsOf(c.typed);
        ASSERT_FALSE(readings.empty()) << c.typed;
        EXPECT_EQ(readings.front(), c.first) << c.typed;
        EXPECT_NE(std::find(readings.begin(), readings.end(), c.reading), readings.end()) << c.typed;
    }
}

TEST(ZoneSpelling, OnlyCyrillicLettersAreRead)
{
    for (const std::string typed : {"ru", "com.ru", "日本", "ελ", "ru1"})
        EXPECT_TRUE(latinReadingsOf(typed).empty()) << typed;
}

} // namespace
} // namespace setezor::gateway
