// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/engine/failure_words.h"

namespace setezor::gateway {

RegistryCalled registryNamed(std::string_view name)
{
    const std::string called(name);
    return {called, called, called, called};
}

std::string noConnectionWords(const RegistryCalled& registry)
{
    return "нет связи с " + registry.instrumental + " — проверьте подключение к интернету или повторите позже";
}

std::string refusedConnectionWords(const RegistryCalled& registry)
{
    return "сервер " + registry.genitive + " не принимает соединения — повторите позже";
}

std::string noAnswerWords(const RegistryCalled& registry, std::optional<long> seconds)
{
    return "нет ответа от " + registry.genitive + (seconds ? " за " + std::to_string(*seconds) + " с" : "") + " — повторите позже";
}

std::string brokenOffWords(const RegistryCalled& registry)
{
    return "соединение с " + registry.instrumental + " оборвалось — повторите позже";
}

std::string limitedWords(const RegistryCalled& registry, const std::string& until)
{
    return "запросы к " + registry.dative + " временно ограничены — повторите после " + until;
}

std::string notInTheInternetWords(const RegistryCalled& registry)
{
    return "адрес сервера " + registry.genitive + " ведёт не в интернет — запрос не отправлен";
}

std::string localFaultWords()
{
    return "запрос не удалось отправить с этого компьютера — повторите позже";
}

} // namespace setezor::gateway
