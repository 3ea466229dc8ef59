// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/whois/whois_client.h"

#include "gateway/public_address.h"
#include "system/unique_fd.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace setezor::gateway {

namespace {

// Waits for `events` until the deadline; false when it passed first.
bool waitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd entry{fd, events, 0};
        const int ready = poll(&entry, 1, static_cast<int>(timeLeft(deadline).count()));
        if (ready > 0)
            return true;
        if (ready == 0)
            return false;
        if (errno != EINTR)
            return true; // the next call on the descriptor says what is wrong
    }
}

std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> resolve(std::string_view serverName, const WhoisAddress& address)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(address.port);
    if (getaddrinfo(address.host.c_str(), port.c_str(), &hints, &found) != 0 || !found)
        throw RegistryFailure("Сервер whois " + std::string(serverName) + " не найден: его имя не разрешается в адрес");
    return {found, freeaddrinfo};
}

// The first address the name resolves to that may be connected to: a public
// one, so that no name can make the gateway knock on this machine's or its
// network's own services.
const addrinfo& reachableAddress(std::string_view serverName, const WhoisAddress& address, const addrinfo& found)
{
    for (const addrinfo* candidate = &found; candidate; candidate = candidate->ai_next)
        if (address.anyAddress || isPublicAddress(*candidate->ai_addr))
            return *candidate;
    throw RegistryFailure("Сервер whois " + std::string(serverName)
                       + " не опрошен: его имя указывает на адрес, не принадлежащий интернету");
}

UniqueFd connectWithin(std::string_view serverName, const addrinfo& to, Clock::time_point deadline)
{
    UniqueFd socket(::socket(to.ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket.valid())
        throw RegistryFailure("Не удалось открыть соединение с сервером whois " + std::string(serverName));
    const int fd = socket.get();
    if (connect(fd, to.ai_addr, to.ai_addrlen) != 0 && errno != EINPROGRESS)
        throw RegistryFailure("Сервер whois " + std::string(serverName) + " недоступен: " + std::strerror(errno));
    if (!waitFor(fd, POLLOUT, deadline))
        throw RegistryFailure("Сервер whois " + std::string(serverName) + " не ответил на соединение за отведённое время");
    int error = 0;
    socklen_t size = sizeof error;
    getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size);
    if (error != 0)
        throw RegistryFailure("Сервер whois " + std::string(serverName) + " недоступен: " + std::strerror(error));
    return socket;
}

} // namespace

WhoisAddress onPort43(std::string_view serverName)
{
    return {std::string(serverName), 43, false};
}

WhoisAnswer askWhois(std::string_view serverName, const WhoisAddress& address, std::string_view query,
                     const WhoisLimits& limits, std::size_t room, Clock::time_point deadline)
{
    const auto start = Clock::now();
    const auto found = resolve(serverName, address);
    const addrinfo& to = reachableAddress(serverName, address, *found);
    const UniqueFd connection = connectWithin(serverName, to, std::min(start + limits.connect, deadline));
    const auto end = std::min(start + limits.whole, deadline);
    const auto tooSlow = [&] {
        const auto seconds = std::chrono::round<std::chrono::seconds>(end - start).count();
        return RegistryFailure("Сервер whois " + std::string(serverName) + " не дал ответа за " + std::to_string(seconds) + " с");
    };

    for (std::size_t sent = 0; sent < query.size();) {
        if (!waitFor(connection.get(), POLLOUT, end))
            throw tooSlow();
        const ssize_t n = send(connection.get(), query.data() + sent, query.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            throw RegistryFailure("Сервер whois " + std::string(serverName) + " оборвал соединение: " + std::strerror(errno));
        sent += n > 0 ? static_cast<std::size_t>(n) : 0;
    }

    WhoisAnswer answer;
    // Pages not written to take no memory: the answer never moves as it grows.
    answer.bytes.reserve(room + 1);
    char buffer[16384];
    for (;;) {
        if (!waitFor(connection.get(), POLLIN, end)) {
            // What came before the silence is shown, marked as cut.
            if (answer.bytes.empty())
                throw tooSlow();
            answer.stalled = true;
            return answer;
        }
        // One byte past the room tells a full answer from a longer one.
        const std::size_t want = std::min(sizeof buffer, room + 1 - answer.bytes.size());
        const ssize_t n = recv(connection.get(), buffer, want, 0);
        if (n == 0)
            return answer;
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            throw RegistryFailure("Сервер whois " + std::string(serverName) + " оборвал соединение: " + std::strerror(errno));
        }
        const std::size_t fits = std::min(static_cast<std::size_t>(n), room - answer.bytes.size());
        answer.bytes.append(buffer, fits);
        if (fits < static_cast<std::size_t>(n)) {
            answer.cut = true;
            return answer;
        }
    }
}

std::optional<Clock::time_point> QueryPacer::takeTurn(const std::string& serverName, Clock::time_point deadline)
{
    const std::lock_guard lock(mutex_);
    auto& next = nextTurn_[serverName];
    const Clock::time_point turn = std::max(Clock::now(), next);
    if (turn >= deadline)
        return std::nullopt;
    next = turn + spacing_;
    return turn;
}

} // namespace setezor::gateway
