#include "own_gateway.h"

#include "build_settings.h"
#include "lookup/detached_start.h"
#include "lookup/exchange_rules.h"
#include "system/ip_literal.h"
#include "system/unique_fd.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <stdexcept>
#include <sys/socket.h>

namespace setezor {

namespace {

// How long a gateway just started may take to listen.
constexpr std::chrono::seconds startPatience{5};

// Whether something accepts connections there; on loopback the answer is immediate.
bool listening(const OwnGateway& gateway)
{
    const auto address = ipSocketAddress(gateway.host, gateway.port);
    if (!address)
        return false;
    const UniqueFd probe(socket(address->family(), SOCK_STREAM | SOCK_CLOEXEC, 0));
    return probe.valid() && connect(probe.get(), address->get(), address->size) == 0;
}

} // namespace

bool OwnGateway::serves(const std::string& formAddress) const
{
    const FormAddress to = parseFormAddress(formAddress);
    return !to.secure && withoutBrackets(to.host) == host && to.port == port;
}

OwnGateway builtInGateway()
{
    const std::string address = settings::gatewayAddress;
    const std::size_t colon = address.rfind(':');
    return {std::string(withoutBrackets(address.substr(0, colon))), static_cast<std::uint16_t>(std::stoi(address.substr(colon + 1))),
            std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "setezor-gateway"};
}

void startOwnGateway(const OwnGateway& gateway)
{
    const std::string listen = bracketedHost(gateway.host) + ":" + std::to_string(gateway.port);
    const pid_t process = startDetached("шлюз", gateway.program, {"--listen", listen});

    // Asked every 50 ms, in a loop of its own, so the window stays alive.
    QEventLoop loop;
    QTimer poll;
    std::string problem;
    const auto deadline = std::chrono::steady_clock::now() + startPatience;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (listening(gateway))
            loop.quit();
        else if (!isRunning(process))
            problem = "программа завершилась сразу после запуска";
        else if (std::chrono::steady_clock::now() > deadline)
            problem = "за " + std::to_string(startPatience.count()) + " с программа не начала принимать запросы";
        if (!problem.empty())
            loop.quit();
    });
    poll.start(50);
    loop.exec();
    if (!problem.empty())
        throw std::runtime_error("Не удалось запустить шлюз " + gateway.program.string() + ": " + problem);
}

} // namespace setezor
