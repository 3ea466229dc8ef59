// SPDX-License-Identifier: GPL-3.0-or-later
#include "own_gateway.h"

#include "build_settings.h"
#include "http/form_address.h"
#include "lookup/progress_lines.h"
#include "result/pre_block.h"
#include "system/listener_owner.h"
#include "system/socket_address.h"

#include <algorithm>
#include <pwd.h>
#include <stdexcept>
#include <unistd.h>

namespace setezor {

namespace {

// "пользователя NAME (uid N)", or without the name where the system knows none.
std::string userText(uid_t uid)
{
    const passwd* user = getpwuid(uid);
    return "пользователя " + (user ? std::string(user->pw_name) + " " : std::string()) + "(uid " + std::to_string(uid) + ")";
}

std::string notTheGateway(const OwnGateway& gateway, const std::string& how)
{
    return "По адресу шлюза " + gateway.address() + " отвечает не шлюз Сетезора: " + how
        + ". Его ответ не показан. Остановите программу, занявшую этот адрес, и повторите запрос";
}

} // namespace

bool OwnGateway::serves(const std::string& formAddress) const
{
    const FormAddress to = parseFormAddress(formAddress);
    return !to.secure && withoutBrackets(to.host) == host && to.port == port;
}

std::string OwnGateway::address() const
{
    return bracketedHost(host) + ":" + std::to_string(port);
}

OwnGateway builtInGateway(const std::filesystem::path& programDir)
{
    // Read as the gateway reads it; the build refuses one that is not loopback.
    const LoopbackAddress address = parseLoopbackAddress(settings::gatewayAddress);
    return {address.host, address.port, programDir / "setezor-gateway"};
}

bool ownGatewayListens(const OwnGateway& gateway)
{
    const auto address = ipSocketAddress(gateway.host, gateway.port);
    if (!address)
        throw std::runtime_error("Адрес шлюза " + gateway.address() + " не IP-адрес");
    const std::vector<uid_t> owners = listenerOwners(*address);
    const auto foreign = std::find_if(owners.begin(), owners.end(), [](uid_t owner) { return owner != 0 && owner != getuid(); });
    if (foreign != owners.end())
        throw std::runtime_error("Адрес шлюза " + gateway.address() + " занят программой другого " + userText(*foreign)
                                 + ". Запрос ей не отправлен: её ответ мог бы быть подделкой ответа регистратуры. "
                                   "Остановите эту программу или включите службу шлюза: systemctl enable --now setezor-gateway.socket");
    return !owners.empty();
}

void requireGatewayAnswer(const OwnGateway& gateway, const FormAnswer& answer)
{
    if (answer.status == 0)
        throw std::runtime_error(notTheGateway(gateway, "ответ без строки состояния HTTP"));
    if (answer.status >= 300 && answer.status < 400)
        throw std::runtime_error(notTheGateway(gateway, "перенаправление (" + std::to_string(answer.status) + ") не выполнено"));
    if (answer.status == 404)
        throw std::runtime_error(notTheGateway(gateway, "формы там нет (404)"));
    if (answer.body.size() == 0)
        throw std::runtime_error(notTheGateway(gateway, "пустой ответ (" + std::to_string(answer.status) + ")"));
    if (extractPreBlock(answer.body.view()).empty()) {
        // Only the gateway opens an answer with its count of zones answered:
        // one that ends before its page is the gateway's, broken off.
        if (ProgressLines().read(answer.body.view()))
            throw std::runtime_error("Ответ шлюза Сетезора оборвался до результата: повторите запрос");
        throw std::runtime_error(notTheGateway(gateway, "в ответе нет блока результата (" + std::to_string(answer.status) + ")"));
    }
}

} // namespace setezor
