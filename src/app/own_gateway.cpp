// SPDX-License-Identifier: GPL-3.0-or-later
#include "own_gateway.h"

#include "build_settings.h"
#include "http/form_address.h"
#include "lookup/pre_block.h"
#include "system/detached_start.h"
#include "system/listener_owner.h"
#include "system/socket_address.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <exception>
#include <pwd.h>
#include <stdexcept>
#include <unistd.h>

namespace setezor {

namespace {

// How long a gateway just started may take to listen.
constexpr std::chrono::seconds startPatience{5};

// "пользователя NAME (uid N)", or without the name where the system knows none.
std::string userText(uid_t uid)
{
    // Points into storage that the next getpwuid call may overwrite, so the name is copied at
    // once; null when the uid has no entry.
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
    // A secure form address never matches, even with the same host and port. The host is compared
    // without brackets, so an IPv6 host must be stored bare.
    return !to.secure && withoutBrackets(to.host) == host && to.port == port;
}

std::string OwnGateway::address() const
{
    return bracketedHost(host) + ":" + std::to_string(port);
}

OwnGateway builtInGateway()
{
    // Read as the gateway reads it; the build refuses one that is not loopback.
    const LoopbackAddress address = parseLoopbackAddress(settings::gatewayAddress);
    // The directory comes from the running application, so the QCoreApplication must exist before
    // this is called.
    return {address.host, address.port,
            std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "setezor-gateway"};
}

// Three outcomes: true when someone acceptable listens, false when nobody does, and an exception
// when the address is unusable or another user's program holds it. Callers may wait on false, but
// not on the exception.
bool ownGatewayListens(const OwnGateway& gateway)
{
    const auto address = ipSocketAddress(gateway.host, gateway.port);
    if (!address)
        throw std::runtime_error("Адрес шлюза " + gateway.address() + " не IP-адрес");
    const std::vector<uid_t> owners = listenerOwners(*address);
    // Root and the window's own user are accepted, and one other owner is enough to refuse. For
    // user 1000, owners {0, 1000} pass, while {1000, 1001} are refused because of 1001.
    const auto foreign = std::find_if(owners.begin(), owners.end(), [](uid_t owner) { return owner != 0 && owner != getuid(); });
    if (foreign != owners.end())
        throw std::runtime_error("Адрес шлюза " + gateway.address() + " занят программой другого " + userText(*foreign)
                                 + ". Запрос ей не отправлен: её ответ мог бы быть подделкой ответа регистратуры. "
                                   "Остановите эту программу или включите службу шлюза: systemctl enable --now setezor-gateway.socket");
    return !owners.empty();
}

void startOwnGateway(const OwnGateway& gateway)
{
    const pid_t process = startDetached("шлюз", gateway.program, {"--listen", gateway.address()});

    // Asked every 50 ms, in a loop of its own, so the window stays alive.
    QEventLoop loop;
    QTimer poll;
    std::string problem;
    std::exception_ptr refused; // carried out of the event loop, and thrown there
    const auto deadline = std::chrono::steady_clock::now() + startPatience;
    // The handler refers to this function's locals, which is sound because exec() below returns
    // before they go, and the timer goes with them.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        try {
            if (ownGatewayListens(gateway))
                return loop.quit();
        } catch (const std::exception&) {
            // An exception must not pass through Qt's event loop, so it is kept here and rethrown
            // after exec() returns.
            refused = std::current_exception();
            return loop.quit();
        }
        // Looked at only after the listening check: a program that has already exited is no
        // failure if the address is being served by an accepted user.
        if (!isRunning(process))
            problem = "программа завершилась сразу после запуска";
        else if (std::chrono::steady_clock::now() > deadline)
            problem = "за " + std::to_string(startPatience.count()) + " с программа не начала принимать запросы";
        if (!problem.empty())
            loop.quit();
    });
    // The first check comes 50 ms after the start, not at once. With 5 s of patience that makes
    // about 100 checks, and the first one past the deadline gives up.
    poll.start(50);
    loop.exec();
    // Goes before the other failure so that the caller gets the original message about the
    // address, not one about a failed start.
    if (refused)
        std::rethrow_exception(refused);
    if (!problem.empty())
        throw std::runtime_error("Не удалось запустить шлюз " + gateway.program.string() + ": " + problem);
}

// The first check that fails names the reason, so the order goes from the particular to the
// general: a 404 with an empty body is reported as a missing form, not as an empty answer. Other
// error statuses are not refused as such: a 500 passes if it carries a result block.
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
    if (extractPreBlock(answer.body.view()).empty())
        throw std::runtime_error(notTheGateway(gateway, "в ответе нет блока результата (" + std::to_string(answer.status) + ")"));
}

} // namespace setezor
