// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/rdap/rdap_words.h"

#include "text/ascii.h"

#include <array>
#include <utility>

namespace setezor::gateway {

namespace {

using Words = std::pair<std::string_view, std::string_view>;

constexpr std::array<Words, 12> eventLabels = {{
    {"registration", "Зарегистрирован"},
    {"reregistration", "Зарегистрирован снова"},
    {"last changed", "Изменён"},
    {"expiration", "Истекает"},
    {"deletion", "Удалён"},
    {"reinstantiation", "Восстановлен"},
    {"transfer", "Передан"},
    {"locked", "Заблокирован"},
    {"unlocked", "Разблокирован"},
    {"last update of RDAP database", "Сведения обновлены"},
    {"registrar expiration", "Срок у регистратора истекает"},
    {"enum validation expiration", "Проверка ENUM истекает"},
}};

// IANA's registry of RDAP JSON values, type "status": RFC 9083's, RFC
// 8056's (EPP's, the client's locks the registrar's and the server's the
// registry's) and the regional registries' two.
constexpr std::array<Words, 36> statuses = {{
    {"validated", "проверен"},
    {"renew prohibited", "защищён от продления"},
    {"update prohibited", "защищён от изменений"},
    {"transfer prohibited", "защищён от передачи"},
    {"delete prohibited", "защищён от удаления"},
    {"proxy", "записан на посредника"},
    {"private", "сведения закрыты"},
    {"removed", "сведения удалены"},
    {"obscured", "сведения скрыты"},
    {"associated", "связан с другими записями"},
    {"active", "действует"},
    {"inactive", "не действует"},
    {"locked", "заблокирован"},
    {"pending create", "ожидает создания"},
    {"pending renew", "ожидает продления"},
    {"pending transfer", "ожидает передачи"},
    {"pending update", "ожидает изменения"},
    {"pending delete", "ожидает удаления"},
    {"add period", "в первые дни после регистрации"},
    {"auto renew period", "в первые дни после автопродления"},
    {"client delete prohibited", "защищён от удаления"},
    {"client hold", "снят с делегирования регистратором"},
    {"client renew prohibited", "защищён от продления"},
    {"client transfer prohibited", "защищён от передачи"},
    {"client update prohibited", "защищён от изменений"},
    {"pending restore", "восстанавливается после окончания срока"},
    {"redemption period", "в периоде восстановления после окончания срока"},
    {"renew period", "в первые дни после продления"},
    {"server delete prohibited", "защищён регистратурой от удаления"},
    {"server renew prohibited", "защищён регистратурой от продления"},
    {"server transfer prohibited", "защищён регистратурой от передачи"},
    {"server update prohibited", "защищён регистратурой от изменений"},
    {"server hold", "снят с делегирования регистратурой"},
    {"transfer period", "в первые дни после передачи"},
    {"administrative", "выделен для служебных целей"},
    {"reserved", "зарезервирован IANA для особых целей"},
}};

} // namespace

std::string_view eventLabel(std::string_view action)
{
    for (const auto& [written, label] : eventLabels)
        if (equalIgnoringCase(written, action))
            return label;
    return action;
}

std::string statusWords(std::string_view status)
{
    for (const auto& [written, words] : statuses)
        if (equalIgnoringCase(written, status))
            return std::string(words) + " (" + std::string(status) + ")";
    return std::string(status);
}

} // namespace setezor::gateway
