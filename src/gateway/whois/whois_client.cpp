// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/whois/whois_client.h"

#include "gateway/engine/failure_words.h"
#include "gateway/engine/public_address.h"
#include "gateway/whois/whois_servers.h"
#include "system/errno_text.h"
#include "system/unique_fd.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <netdb.h>
#include <sys/socket.h>
#include <utility>

namespace setezor::gateway {

namespace {

// A connection not made: refused by the registry's server, or no way to it.
std::string connectionFailureWords(const RegistryCalled& registry, int error)
{
    return error == ECONNREFUSED ? refusedConnectionWords(registry) : noConnectionWords(registry);
}

std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> resolve(std::string_view serverName, const WhoisAddress& address)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(address.port);
    if (getaddrinfo(address.host.c_str(), port.c_str(), &hints, &found) != 0 || !found)
        throw RegistryFailure(noConnectionWords(calledRegistry(serverName)),
                              "Сервер whois " + std::string(serverName) + " не найден: его имя не разрешается в адрес");
    return {found, freeaddrinfo};
}

// The first address the name resolves to that may be connected to.
const addrinfo& reachableAddress(std::string_view serverName, const WhoisAddress& address, const addrinfo& found)
{
    for (const addrinfo* candidate = &found; candidate; candidate = candidate->ai_next)
        if (address.anyAddress || isPublicAddress(*candidate->ai_addr))
            return *candidate;
    throw RegistryFailure(notInTheInternetWords(calledRegistry(serverName)),
                          "Сервер whois " + std::string(serverName) + " не опрошен: его имя указывает на адрес, не принадлежащий интернету");
}

// One query and its answer over a connection being made, step by step as
// the registry thread sees the socket ready.
class WhoisExchange final : public SocketWait {
public:
    WhoisExchange(std::string serverName, UniqueFd connection, std::string query, std::size_t room,
                  Clock::time_point connectBy, Clock::time_point end, Clock::time_point start)
        : serverName_(std::move(serverName))
        , connection_(std::move(connection))
        , query_(std::move(query))
        , room_(room)
        , connectBy_(connectBy)
        , end_(end)
        , start_(start)
    {
        // Pages not written to take no memory: the answer never moves as it grows.
        answer_.bytes.reserve(room + 1);
    }

    int fd() const override { return connection_.get(); }
    short events() const override { return step_ == Step::Receiving ? POLLIN : POLLOUT; }
    Clock::time_point deadline() const override { return step_ == Step::Connecting ? std::min(connectBy_, end_) : end_; }

    bool take(short) override
    {
        switch (step_) {
        case Step::Connecting: return connected();
        case Step::Sending: return sent();
        case Step::Receiving: return received();
        }
        return true;
    }

    void expire() override
    {
        const auto seconds = std::chrono::round<std::chrono::seconds>(end_ - start_).count();
        if (step_ == Step::Connecting)
            failUnreachable(noConnectionWords(called_), "Сервер whois " + serverName_ + " не ответил на соединение за отведённое время");
        else if (answer_.bytes.empty())
            fail(noAnswerWords(called_, seconds), "Сервер whois " + serverName_ + " не дал ответа за " + std::to_string(seconds) + " с");
        else
            answer_.stalled = true; // what came before the silence is shown, marked as cut
    }

    WhoisAnswer answer()
    {
        if (failure_ && unreachable_)
            throw WhoisUnreachable(failure_->first, failure_->second);
        if (failure_)
            throw RegistryFailure(failure_->first, failure_->second);
        return std::move(answer_);
    }

private:
    enum class Step { Connecting, Sending, Receiving };

    bool fail(std::string plain, std::string detail)
    {
        failure_ = {std::move(plain), std::move(detail)};
        return true;
    }

    // Before the server said a word: as a network that blocks port 43 does.
    bool failUnreachable(std::string plain, std::string detail)
    {
        unreachable_ = answer_.bytes.empty();
        return fail(std::move(plain), std::move(detail));
    }

    bool connected()
    {
        int error = 0;
        socklen_t size = sizeof error;
        getsockopt(fd(), SOL_SOCKET, SO_ERROR, &error, &size);
        if (error != 0)
            return failUnreachable(connectionFailureWords(called_, error), "Сервер whois " + serverName_ + " недоступен: " + russianErrnoText(error));
        step_ = Step::Sending;
        return sent();
    }

    bool sent()
    {
        const ssize_t n = send(fd(), query_.data() + sentBytes_, query_.size() - sentBytes_, MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return failUnreachable(brokenOffWords(called_), "Сервер whois " + serverName_ + " оборвал соединение: " + russianErrnoText(errno));
        sentBytes_ += n > 0 ? static_cast<std::size_t>(n) : 0;
        if (sentBytes_ == query_.size())
            step_ = Step::Receiving;
        return false;
    }

    bool received()
    {
        char buffer[16384];
        // One byte past the room tells a full answer from a longer one.
        const std::size_t want = std::min(sizeof buffer, room_ + 1 - answer_.bytes.size());
        const ssize_t n = recv(fd(), buffer, want, 0);
        if (n == 0)
            return true;
        if (n < 0)
            return errno == EAGAIN || errno == EINTR
                ? false
                : failUnreachable(brokenOffWords(called_), "Сервер whois " + serverName_ + " оборвал соединение: " + russianErrnoText(errno));
        const std::size_t fits = std::min(static_cast<std::size_t>(n), room_ - answer_.bytes.size());
        answer_.bytes.append(buffer, fits);
        answer_.cut = fits < static_cast<std::size_t>(n);
        return answer_.cut;
    }

    std::string serverName_;
    UniqueFd connection_;
    std::string query_;
    std::size_t sentBytes_ = 0;
    std::size_t room_;
    Clock::time_point connectBy_;
    Clock::time_point end_;
    Clock::time_point start_;
    Step step_ = Step::Connecting;
    WhoisAnswer answer_;
    const RegistryCalled called_ = calledRegistry(serverName_);
    std::optional<std::pair<std::string, std::string>> failure_; // its plain words, its detail
    bool unreachable_ = false;
};

} // namespace

WhoisAddress onPort43(std::string_view serverName)
{
    return {std::string(serverName), 43, false};
}

UniqueFd connectToWhois(std::string_view serverName, const WhoisAddress& address)
{
    const auto found = resolve(serverName, address);
    const addrinfo& to = reachableAddress(serverName, address, *found);
    UniqueFd socket(::socket(to.ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket.valid())
        throw RegistryFailure(localFaultWords(),
                              "Не удалось открыть соединение с сервером whois " + std::string(serverName) + ": " + russianErrnoText(errno));
    if (connect(socket.get(), to.ai_addr, to.ai_addrlen) != 0 && errno != EINPROGRESS)
        throw WhoisUnreachable(connectionFailureWords(calledRegistry(serverName), errno),
                               "Сервер whois " + std::string(serverName) + " недоступен: " + russianErrnoText(errno));
    return socket;
}

LookupStep<WhoisAnswer> askWhois(RegistryIo& io, std::string serverName, WhoisAddress address, std::string query,
                             WhoisLimits limits, std::size_t room, Clock::time_point deadline)
{
    const auto start = Clock::now();
    WhoisExchange exchange(serverName, connectToWhois(serverName, address), std::move(query), room,
                           start + limits.connect, std::min(start + limits.whole, deadline), start);
    co_await io.wait(exchange);
    co_return exchange.answer();
}

} // namespace setezor::gateway
