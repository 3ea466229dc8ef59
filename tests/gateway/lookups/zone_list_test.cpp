// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/lookups/zone_list.h"

#include "forms/offered_extensions.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace setezor::gateway {
namespace {

// Each zone as "typed=ascii".
std::vector<std::string> typedOf(const std::vector<AskedZone>& zones)
{
    std::vector<std::string> typed;
    for (const AskedZone& zone : zones)
        typed.push_back(zone.typed + "=" + zone.ascii);
    return typed;
}

TEST(ZonesAsked, AsTheExtensionBoxNamesThem)
{
    const struct {
        const char* typed;
        std::vector<std::string> zones;
    } cases[] = {
        {"ru", {"ru=ru"}},
        {" co.uk ", {"co.uk=co.uk"}},
        {"ru, com рф", {"ru=ru", "com=com", "рф=xn--p1ai"}},
        {"ru,,com\t,  net", {"ru=ru", "com=com", "net=net"}},
        {"RU, ru, Ru, com", {"RU=ru", "com=com"}}, // each zone once, as first typed
        {"РФ,рф", {"РФ=xn--p1ai"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(typedOf(zonesAsked(c.typed)), c.zones) << c.typed;
    // "*": the window's list, and .рф and .su after .ru.
    const std::vector<AskedZone> all = zonesAsked("*");
    ASSERT_EQ(all.size(), offeredExtensions.size() + 2);
    EXPECT_EQ(typedOf({all.begin(), all.begin() + 4}), (std::vector<std::string>{"ru=ru", "рф=xn--p1ai", "su=su", "com.ru=com.ru"}));
    for (std::size_t zone = 1; zone < offeredExtensions.size(); ++zone)
        EXPECT_EQ(all[zone + 2].typed, offeredExtensions[zone]);
    const std::vector<AskedZone> starAfterOne = zonesAsked("рф, *");
    EXPECT_EQ(starAfterOne.size(), offeredExtensions.size() + 2);
    EXPECT_EQ(starAfterOne.front().ascii, "xn--p1ai");
    EXPECT_EQ(zonesAsked("kz, *").size(), offeredExtensions.size() + 2);
}

TEST(ZonesAsked, RefusesWhatIsNoZoneAndTooMany)
{
    std::string fiftyOne;
    for (int zone = 0; zone < 51; ++zone)
        fiftyOne += "z" + std::to_string(zone) + ",";
    std::string fifty;
    for (int zone = 0; zone < 50; ++zone)
        fifty += "z" + std::to_string(zone) + " ";
    EXPECT_EQ(zonesAsked(fifty).size(), 50U);
    const struct {
        std::string typed;
        const char* saying;
    } cases[] = {
        {"", "Не указана доменная зона"},
        {" , ", "Не указана доменная зона"},
        {fiftyOne, "Зон названо 51, а за один раз проверяется не больше 50."},
        {"ru, co..uk", "«co..uk» не доменное имя: в нём пустая часть между точками"},
        {"ru;com", "«ru;com» не доменное имя"},
        {"*, *, a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p", "Зон названо 51,"},
    };
    for (const auto& c : cases) {
        try {
            const auto zones = zonesAsked(c.typed);
            ADD_FAILURE() << c.typed << " gave " << zones.size() << " zones";
        } catch (const std::invalid_argument& refusal) {
            EXPECT_TRUE(std::string(refusal.what()).starts_with(c.saying)) << refusal.what();
        }
    }
}

} // namespace
} // namespace setezor::gateway
