#include "own_gateway.h"

#include "build_settings.h"
#include "lookup/detached_start.h"
#include "lookup/exchange_rules.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace setezor {

namespace {

// How long a gateway just started may take to listen.
constexpr std::chrono::seconds startPatience{5};

std::string withoutBrackets(std::string host)
{
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        return host.substr(1, host.size() - 2);
    return host;
}

// Whether something accepts connections there; on loopback the answer is immediate.
bool listening(const OwnGateway& gateway)
{
    sockaddr_storage address{};
    socklen_t size = 0;
    auto& v4 = reinterpret_cast<sockaddr_in&>(address);
    auto& v6 = reinterpret_cast<sockaddr_in6&>(address);
    if (inet_pton(AF_INET, gateway.host.c_str(), &v4.sin_addr) == 1) {
        v4.sin_family = AF_INET;
        v4.sin_port = htons(gateway.port);
        size = sizeof v4;
    } else if (inet_pton(AF_INET6, gateway.host.c_str(), &v6.sin6_addr) == 1) {
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(gateway.port);
        size = sizeof v6;
    } else {
        return false;
    }
    const int fd = socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool accepted = fd != -1 && connect(fd, reinterpret_cast<sockaddr*>(&address), size) == 0;
    if (fd != -1)
        close(fd);
    return accepted;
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
    return {withoutBrackets(address.substr(0, colon)), static_cast<std::uint16_t>(std::stoi(address.substr(colon + 1))),
            std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "setezor-gateway"};
}

void startOwnGateway(const OwnGateway& gateway)
{
    const bool v6 = gateway.host.find(':') != std::string::npos;
    const std::string listen = (v6 ? "[" + gateway.host + "]" : gateway.host) + ":" + std::to_string(gateway.port);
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
