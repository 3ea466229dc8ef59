// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/engine/failure_words.h"

#include <gtest/gtest.h>

namespace setezor::gateway {
namespace {

// A domain registry declined in each phrase, a regional registry by its
// name as it stands; each phrase ends with what to do.
TEST(FailureWords, EachPhraseNamesTheRegistryAsItReads)
{
    const RegistryCalled domain;
    const RegistryCalled arin = registryNamed("ARIN");
    const struct {
        std::string words;
        const char* expected;
    } cases[] = {
        {noConnectionWords(domain), "нет связи с регистратурой — проверьте подключение к интернету или повторите позже"},
        {noConnectionWords(arin), "нет связи с ARIN — проверьте подключение к интернету или повторите позже"},
        {refusedConnectionWords(arin), "сервер ARIN не принимает соединения — повторите позже"},
        {noAnswerWords(domain, 30), "нет ответа от регистратуры за 30 с — повторите позже"},
        {noAnswerWords(arin, std::nullopt), "нет ответа от ARIN — повторите позже"},
        {brokenOffWords(domain), "соединение с регистратурой оборвалось — повторите позже"},
        {limitedWords(domain, "13:05"), "запросы к регистратуре временно ограничены — повторите после 13:05"},
        {notInTheInternetWords(arin), "адрес сервера ARIN ведёт не в интернет — запрос не отправлен"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.words, c.expected);
}

} // namespace
} // namespace setezor::gateway
