// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway_start.h"

#include "system/detached_start.h"

#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <exception>
#include <stdexcept>

namespace setezor {

namespace {

// How long a gateway just started may take to listen.
constexpr std::chrono::seconds startPatience{5};

} // namespace

void startOwnGateway(const OwnGateway& gateway)
{
    const pid_t process = startDetached("шлюз", gateway.program, {"--listen", gateway.address()});

    // Asked every 50 ms, in a loop of its own, so the window stays alive.
    QEventLoop loop;
    QTimer poll;
    std::string problem;
    std::exception_ptr refused; // carried out of the event loop, and thrown there
    const auto deadline = std::chrono::steady_clock::now() + startPatience;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        try {
            if (ownGatewayListens(gateway))
                return loop.quit();
        } catch (const std::exception&) {
            refused = std::current_exception();
            return loop.quit();
        }
        if (!isRunning(process))
            problem = "программа завершилась сразу после запуска";
        else if (std::chrono::steady_clock::now() > deadline)
            problem = "за " + std::to_string(startPatience.count()) + " с программа не начала принимать запросы";
        if (!problem.empty())
            loop.quit();
    });
    poll.start(50);
    loop.exec();
    if (refused)
        std::rethrow_exception(refused);
    if (!problem.empty())
        throw std::runtime_error("Не удалось запустить шлюз " + gateway.program.string() + ": " + problem);
}

} // namespace setezor
