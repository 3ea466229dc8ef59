// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/lookups/verdict.h"

#include <gtest/gtest.h>

// The verdict rule, for both protocols' words.

namespace setezor::gateway {
namespace {

TEST(Verdict, OnlyTheRegistrysWordAboutTheNameAsked)
{
    using enum Registration;
    const struct {
        const char* what;
        RegistryWords words;
        Protocol protocol;
        Registration registration;
        const char* reason;
    } cases[] = {
        {"free, naming no domain", {Free, {}, false, {}}, Protocol::Whois, Free, ""},
        {"taken, naming the name asked among others", {Taken, {"ns.example.net", "example.com"}, false, {}}, Protocol::Whois, Taken, ""},
        {"taken, about another name", {Taken, {"other.com"}, false, {}}, Protocol::Whois, Unknown,
         "регистратура ответила о домене other.com"},
        {"free, about another name", {Free, {"other.com"}, false, {}}, Protocol::Whois, Unknown,
         "регистратура ответила о домене other.com"},
        {"unclear, about another name", {Unknown, {"other.com"}, false, {}}, Protocol::Whois, Unknown,
         "регистратура ответила о домене other.com"},
        {"refused, whatever it names", {Refused, {"other.com"}, false, {}}, Protocol::Whois, Refused, ""},
        {"RDAP's record of another name", {Taken, {"other.com"}, false, {}}, Protocol::Rdap, Unknown,
         "служба ответила о домене other.com, а не о example.com"},
        {"RDAP's 404 from the service", {Free, {}, false, {}}, Protocol::Rdap, Free, ""},
        {"RDAP's 404 from elsewhere", {Free, {}, true, {}}, Protocol::Rdap, Unknown,
         "код 404 дала не служба регистратуры, а сервер, куда она перенаправила запрос"},
    };
    for (const auto& c : cases) {
        const Verdict verdict = verdictOn(c.words, "example.com", c.protocol);
        EXPECT_EQ(verdict.registration, c.registration) << c.what;
        EXPECT_EQ(verdict.reason, c.reason) << c.what;
    }
}

TEST(Verdict, ItsWords)
{
    EXPECT_EQ(firstLineOf({Registration::Free, {}, {}, {}, {}}, "пример.рф"), "Домен пример.рф свободен");
    EXPECT_EQ(firstLineOf({Registration::Taken, {}, {}, {}, {}}, "example.com"), "Домен example.com занят");
    EXPECT_EQ(firstLineOf({}, "example.com"), "Из ответа регистратуры не видно, свободен ли домен example.com.");
    EXPECT_EQ(firstLineOf(refusedByRules("в зоне ru — только латинские буквы, цифры и дефис"), "почта.ru"),
              "Домен почта.ru не регистрируется: в зоне ru — только латинские буквы, цифры и дефис");
    const Verdict pending = verdictOn({Registration::Taken, {}, false, RegistryState{Registration::Taken, "ожидает удаления",
                                       "Domain Status: pendingDelete https://icann.org/epp#pendingDelete"}},
                                      "example.com", Protocol::Whois);
    EXPECT_EQ(firstLineOf(pending, "example.com"), "Домен example.com занят: ожидает удаления\n"
                                                   "Так сказано в ответе регистратуры: «Domain Status: pendingDelete "
                                                   "https://icann.org/epp#pendingDelete»");
    EXPECT_EQ(zoneReason(Registration::Refused, ""), "регистратура временно ограничила запросы — повторите через несколько минут");
    EXPECT_EQ(zoneReason(Registration::Unknown, ""),
              "из ответа регистратуры не видно, свободен ли домен — ответ регистратуры покажет проверка одной этой зоны");
    EXPECT_EQ(zoneReason(Registration::Unknown, "служба ответила кодом 400"),
              "служба ответила кодом 400 — ответ регистратуры покажет проверка одной этой зоны");
}

} // namespace
} // namespace setezor::gateway
