// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/names/domain_name.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace setezor::gateway {
namespace {

TEST(DomainName, AsciiFormOfWhatIsTyped)
{
    EXPECT_EQ(asciiDomainName("пример"), "xn--e1afmkfd");
    EXPECT_EQ(asciiDomainName("рф"), "xn--p1ai");
    EXPECT_EQ(asciiDomainName("ПРИМЕР"), "xn--e1afmkfd");
    EXPECT_EQ(asciiDomainName(" Example "), "example");
    EXPECT_EQ(asciiDomainName("co.uk"), "co.uk");
    for (const char* bad : {"", "a b", "a\r\nb", "exa_mple!", "-", "a.", ".a", "a..b"})
        EXPECT_THROW(asciiDomainName(bad), std::invalid_argument) << bad;
}

// RFC 1035 and RFC 5891, section 4.2.3.1: what no zone registers, refused
// with the rule it breaks.
TEST(DomainName, TheRulesOfHostNamesAreNamedWhenBroken)
{
    const auto repeated = [](std::string_view letter, int times) {
        std::string text;
        while (times-- > 0)
            text += letter;
        return text;
    };
    const std::string longest(63, 'a');
    const struct {
        std::string typed;
        std::string refusal; // after "«typed» не доменное имя"; empty for a name
    } cases[] = {
        {longest, ""},
        {longest + "a", ": часть имени длиннее 63 знаков в записи для DNS"},
        {"-shop", ": дефис не может стоять в начале или в конце части имени"},
        {"shop-.com", ": дефис не может стоять в начале или в конце части имени"},
        {"my-shop", ""},
        {"ab--cd", ": два дефиса подряд на третьем и четвёртом местах бывают только у имён вида xn--"},
        {"abc--d", ""},
        {"xn--e1afmkfd", ""},
        // Thirty-nine different Cyrillic letters take 59 characters in the
        // record for DNS, sixty of one letter more than 63.
        {"абвгдеёжзийклмнопрстуфхцчшщъыьэюяабвгде", ""},
        {repeated("я", 60), ": часть имени длиннее 63 знаков в записи для DNS"},
    };
    for (const auto& c : cases) {
        std::string refusal;
        try {
            asciiDomainName(c.typed);
        } catch (const std::invalid_argument& error) {
            refusal = error.what();
        }
        EXPECT_EQ(refusal, c.refusal.empty() ? "" : "«" + c.typed + "» не доменное имя" + c.refusal) << c.typed;
    }
}

} // namespace
} // namespace setezor::gateway
