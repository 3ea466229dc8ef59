/*
 * Carries one HTTP connection over a plain socket, with a bound on the header's size and on each
 * wait. Reads and writes first poll the socket and fail when it does not become ready in time.
 * While the header is still arriving, a read is also cut to what the header may yet take, and the
 * bytes received are scanned for the empty line that ends it. That state is never set back, so one
 * stream serves one request.
 */
#include "bounded_stream.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>

namespace setezor::gateway {

namespace {

// `query` is getpeername or getsockname, which share a signature. If it fails, the port is 0 and
// `ip` keeps what it held.
void addressOf(int fd, int (*query)(int, sockaddr*, socklen_t*), std::string& ip, int& port)
{
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    char text[INET6_ADDRSTRLEN] = {};
    port = 0;
    if (query(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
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

} // namespace

ssize_t BoundedStream::read(char* ptr, size_t size)
{
    // With 65,500 header bytes counted, at most 40 more are read (65,536 + 4 - 65,500). At the
    // bound the size becomes 0 and the read fails.
    if (!headerDone_)
        size = std::min(size, maxRequestHeader + 4 - headerBytes_);
    if (size == 0 || !wait(POLLIN))
        return -1;
    const ssize_t n = recv(fd_, ptr, size, 0);
    // One read may bring the header's end and the start of the body; watchHeader stops counting at
    // the empty line.
    if (n > 0 && !headerDone_)
        watchHeader(ptr, static_cast<std::size_t>(n));
    return n;
}

ssize_t BoundedStream::write(const char* ptr, size_t size)
{
    if (!wait(POLLOUT))
        return -1;
    // MSG_NOSIGNAL makes a write to a closed connection return an error instead of raising
    // SIGPIPE, which would by default end the process.
    return send(fd_, ptr, size, MSG_NOSIGNAL);
}

void BoundedStream::get_remote_ip_and_port(std::string& ip, int& port) const
{
    addressOf(fd_, getpeername, ip, port);
}

void BoundedStream::get_local_ip_and_port(std::string& ip, int& port) const
{
    addressOf(fd_, getsockname, ip, port);
}

bool BoundedStream::wait(short events) const
{
    pollfd entry{fd_, events, 0};
    int ready;
    // A signal restarts the poll with the full patience, not with what was left of it.
    do
        ready = poll(&entry, 1, static_cast<int>(std::chrono::milliseconds(readPatience).count()));
    while (ready < 0 && errno == EINTR);
    return ready > 0;
}

// Counts header bytes until the empty line that ends the header.
void BoundedStream::watchHeader(const char* bytes, std::size_t size)
{
    for (std::size_t i = 0; i < size && !headerDone_; ++i) {
        ++headerBytes_;
        if (bytes[i] == '\n') {
            // CR is not counted in a line's length, so both CR LF and a bare LF can form the empty
            // line.
            headerDone_ = lineLength_ == 0;
            lineLength_ = 0;
        } else if (bytes[i] != '\r') {
            ++lineLength_;
        }
    }
}

} // namespace setezor::gateway
