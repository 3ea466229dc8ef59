#include "http_side.h"

#include "answer_page.h"
#include "form_fields.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace setezor::gateway {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto readPatience = std::chrono::seconds(10);
constexpr const char* htmlType = "text/html; charset=utf-8";

// A connection as cpp-httplib reads it, refusing to read a header longer than
// maxRequestHeader (the body is held to its limit by the server itself) and
// waiting at most readPatience for each piece.
class BoundedStream : public httplib::Stream {
public:
    explicit BoundedStream(int fd)
        : fd_(fd)
    {
    }

    bool is_readable() const override { return wait(POLLIN); }
    bool is_writable() const override { return wait(POLLOUT); }

    ssize_t read(char* ptr, size_t size) override
    {
        if (!headerDone_)
            size = std::min(size, maxRequestHeader + 4 - headerBytes_);
        if (size == 0 || !wait(POLLIN))
            return -1;
        const ssize_t n = recv(fd_, ptr, size, 0);
        if (n > 0 && !headerDone_)
            watchHeader(ptr, static_cast<std::size_t>(n));
        return n;
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        if (!wait(POLLOUT))
            return -1;
        return send(fd_, ptr, size, MSG_NOSIGNAL);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { addressOf(getpeername, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { addressOf(getsockname, ip, port); }
    socket_t socket() const override { return fd_; }

private:
    bool wait(short events) const
    {
        pollfd entry{fd_, events, 0};
        int ready;
        do
            ready = poll(&entry, 1, static_cast<int>(std::chrono::milliseconds(readPatience).count()));
        while (ready < 0 && errno == EINTR);
        return ready > 0;
    }

    // Counts header bytes until the empty line that ends the header.
    void watchHeader(const char* bytes, std::size_t size)
    {
        for (std::size_t i = 0; i < size && !headerDone_; ++i) {
            ++headerBytes_;
            if (bytes[i] == '\n') {
                headerDone_ = lineLength_ == 0;
                lineLength_ = 0;
            } else if (bytes[i] != '\r') {
                ++lineLength_;
            }
        }
    }

    void addressOf(int (*query)(int, sockaddr*, socklen_t*), std::string& ip, int& port) const
    {
        sockaddr_storage address{};
        socklen_t size = sizeof address;
        char text[INET6_ADDRSTRLEN] = {};
        port = 0;
        if (query(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        if (address.ss_family == AF_INET) {
            const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
            inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
            port = ntohs(v4.sin_port);
        } else if (address.ss_family == AF_INET6) {
            const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
            inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
            port = ntohs(v6.sin6_port);
        }
        ip = text;
    }

    int fd_;
    bool headerDone_ = false;
    std::size_t headerBytes_ = 0;
    std::size_t lineLength_ = 0;
};

void showMessage(httplib::Response& response, int status, std::string_view message)
{
    response.status = status;
    response.set_content(messagePage(message), htmlType);
}

} // namespace

HttpSide::HttpSide(WhoisGateway& gateway, std::string listenAddress)
    : gateway_(gateway)
    , listenAddress_(std::move(listenAddress))
{
    new_task_queue = [] { return new httplib::ThreadPool(maxLookupsAtOnce); };
    set_payload_max_length(maxRequestBody);
    set_keep_alive_max_count(1);
    set_read_timeout(readPatience);

    set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        lastRequest_ = Clock::now();
        if (isForUs(request))
            return HandlerResponse::Unhandled;
        showMessage(response, 403, "Шлюз отвечает только программе Сетезор на этой машине.");
        return HandlerResponse::Handled;
    });
    Post("/nic/whois/whois.cgi", [this](const httplib::Request& request, httplib::Response& response) {
        answerForm(request, response, &WhoisGateway::ipLookup);
    });
    Post("/tools/whois/check.php", [this](const httplib::Request& request, httplib::Response& response) {
        answerForm(request, response, &WhoisGateway::domainCheck);
    });
    const auto notPosted = [](const httplib::Request&, httplib::Response& response) {
        showMessage(response, 405, "Форма отправляется методом POST.");
        response.set_header("Allow", "POST");
    };
    for (const char* path : {"/nic/whois/whois.cgi", "/tools/whois/check.php"}) {
        Get(path, notPosted);
        Put(path, notPosted);
        Delete(path, notPosted);
        Patch(path, notPosted);
        Options(path, notPosted);
    }
    set_error_handler([](const httplib::Request&, httplib::Response& response) {
        if (!response.body.empty())
            return;
        const int status = response.status;
        showMessage(response, status,
                    status == 404   ? "Такой страницы у шлюза нет."
                    : status == 413 ? "Запрос слишком велик."
                                    : "Запрос не понят (ошибка " + std::to_string(status) + ").");
    });
}

bool HttpSide::isForUs(const httplib::Request& request) const
{
    // A web page in the user's browser says where it comes from: it must not
    // make this machine query whois servers. Nor may a name that a rebinding
    // DNS points at this address.
    if (request.has_header("Origin"))
        return false;
    const std::string host = request.get_header_value("Host");
    return host == listenAddress_ || host == listenAddress_ + ":" + std::to_string(request.local_port);
}

void HttpSide::answerForm(const httplib::Request& request, httplib::Response& response,
                          Page (WhoisGateway::*lookup)(const std::map<std::string, std::string>&))
{
    try {
        const Page page = (gateway_.*lookup)(decodeFormFields(request.body));
        response.status = page.status;
        response.set_content(page.html, htmlType);
    } catch (const std::invalid_argument& error) {
        showMessage(response, 400, error.what());
    } catch (const WhoisFailure& failure) {
        showMessage(response, 502, failure.what());
    }
}

bool HttpSide::serveOn(int listeningSocket)
{
    svr_sock_ = listeningSocket;
    return listen_after_bind();
}

int listeningSocket(const std::string& address, std::uint16_t port)
{
    sockaddr_storage bound{};
    socklen_t size = 0;
    auto& v4 = reinterpret_cast<sockaddr_in&>(bound);
    auto& v6 = reinterpret_cast<sockaddr_in6&>(bound);
    if (inet_pton(AF_INET, address.c_str(), &v4.sin_addr) == 1) {
        v4.sin_family = AF_INET;
        v4.sin_port = htons(port);
        size = sizeof v4;
    } else if (inet_pton(AF_INET6, address.c_str(), &v6.sin6_addr) == 1) {
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(port);
        size = sizeof v6;
    } else {
        throw std::runtime_error("not an IP address: " + address);
    }
    const int fd = ::socket(bound.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // The library's own listening socket queues only five connections.
    if (fd == -1 || bind(fd, reinterpret_cast<sockaddr*>(&bound), size) != 0 || listen(fd, SOMAXCONN) != 0) {
        const std::string reason = std::strerror(errno);
        if (fd != -1)
            close(fd);
        throw std::runtime_error("cannot listen on " + address + ":" + std::to_string(port) + ": " + reason);
    }
    return fd;
}

std::uint16_t portOf(int socket)
{
    sockaddr_storage bound{};
    socklen_t size = sizeof bound;
    getsockname(socket, reinterpret_cast<sockaddr*>(&bound), &size);
    return ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(bound).sin6_port
                                             : reinterpret_cast<sockaddr_in&>(bound).sin_port);
}

bool HttpSide::process_and_close_socket(socket_t sock)
{
    BoundedStream stream(sock);
    bool closed = false;
    const bool answered = process_request(stream, true, closed, [](httplib::Request&) {});
    shutdown(sock, SHUT_RDWR);
    close(sock);
    return answered;
}

} // namespace setezor::gateway
