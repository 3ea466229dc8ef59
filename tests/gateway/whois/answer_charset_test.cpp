// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/whois/answer_charset.h"

#include <gtest/gtest.h>

namespace setezor::gateway {
namespace {

TEST(AnswerCharset, BecomesUtf8)
{
    const struct {
        std::string answer;
        Charset known;
        bool russian;
        std::string utf8;
    } cases[] = {
        {"person: Иван", Charset::Detect, true, "person: Иван"},
        {"person: \xe9\xd7\xc1\xce \xd0\xc5\xd4\xd2\xcf\xd7", Charset::Detect, true, "person: Иван петров"},
        {"person: \xc8\xe2\xe0\xed \xef\xe5\xf2\xf0\xee\xe2", Charset::Detect, true, "person: Иван петров"},
        {"address: M\xfcnchen", Charset::Detect, false, "address: München"},
        {"\xe9\xd7\xc1\xce", Charset::Koi8r, false, "Иван"},
        {"caf\xe9", Charset::Utf8, false, "café"},
        // Capitals only: "ООО "СОДЕЛУ" РОМАШКА" in KOI8-R, then in Windows-1251.
        {"org: \xef\xef\xef \"\xf3\xef\xe4\xe5\xec\xf5\" \xf2\xef\xed\xe1\xfb\xeb\xe1", Charset::Detect, true,
         "org: ООО \"СОДЕЛУ\" РОМАШКА"},
        {"org: \xce\xce\xce \"\xd1\xce\xc4\xc5\xcb\xd3\" \xd0\xce\xcc\xc0\xd8\xca\xc0", Charset::Detect, true,
         "org: ООО \"СОДЕЛУ\" РОМАШКА"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(answerToUtf8(c.answer, c.known, c.russian), c.utf8) << c.answer;
}

} // namespace
} // namespace setezor::gateway
