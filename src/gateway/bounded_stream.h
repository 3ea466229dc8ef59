#pragma once

#include <httplib.h>
#include <poll.h>

#include <chrono>
#include <cstddef>
#include <string>

namespace setezor::gateway {

// What one HTTP request's header may hold, and how long a client may keep
// the gateway waiting for its next piece.
inline constexpr std::size_t maxRequestHeader = 64 * 1024;
inline constexpr std::chrono::seconds readPatience{10};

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
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return fd_; }

private:
    bool wait(short events) const;
    void watchHeader(const char* bytes, std::size_t size);

    int fd_;
    bool headerDone_ = false;
    std::size_t headerBytes_ = 0;
    std::size_t lineLength_ = 0;
};

} // namespace setezor::gateway
