// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/test_sockets.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class QSslSocket;

namespace setezor::testing {

// The certificate and key a TLS test server shows its clients.
struct TlsIdentity {
    std::string certificateFile;
    std::string keyFile;
};

// One accepted connection, seen from the server's side; over TLS when the
// server has an identity.
class ServerConnection {
public:
    ServerConnection(int fd, const std::atomic<bool>& stopping, std::function<void(std::string)> record);
    // Performs the server's side of the handshake; false when the client gave up.
    bool startTls(const TlsIdentity& identity);
    ~ServerConnection();
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    // Reads one request: its head and as many body bytes as its Content-Length says.
    std::string readRequest();
    // Reads one line, as a whois query is: up to and including its line feed.
    std::string readLine();
    // False once the client has gone.
    bool send(std::string_view bytes);
    // One byte at a time with a pause after each, until done or the server stops.
    void trickle(std::string_view bytes, std::chrono::milliseconds pause);
    // Ends the connection with a reset instead of an orderly close.
    void reset();
    // Holds the connection open without a word until the server stops.
    void stayMute();
    bool stopping() const { return stopping_; }

private:
    bool waitReadable();
    std::string receive();

    int fd_;
    std::unique_ptr<QSslSocket> tls_;
    const std::atomic<bool>& stopping_;
    std::function<void(std::string)> record_;
};

// A real listening TCP socket on a loopback address; each connection runs
// the script on a thread of its own.
class LoopbackServer {
public:
    using Script = std::function<void(ServerConnection&)>;

    explicit LoopbackServer(Script script, std::string address = "127.0.0.1");
    // A server that speaks TLS, reached as https://localhost:port.
    LoopbackServer(Script script, TlsIdentity identity);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Ends every connection's script and closes it; the listener stays open.
    void stop();

    std::uint16_t port() const { return port_; }
    // "http://address:port" (or "https://localhost:port") followed by path.
    std::string url(std::string_view path = "/") const;
    std::string hostAndPort() const;
    // Every request read so far, in order.
    std::vector<std::string> requests() const;
    int connectionCount() const { return connections_; }

private:
    // A connection's thread, and whether its script has ended.
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> ended;
    };
    void acceptLoop();
    void joinEndedWorkers();

    Script script_;
    std::string address_;
    std::optional<TlsIdentity> tls_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::vector<Worker> workers_;
    std::thread acceptor_;
};

// A script that reads the request and sends back `answer`.
LoopbackServer::Script answerWith(std::string answer);
// A whois server's script: reads the query line and sends back `answer`.
LoopbackServer::Script whoisAnswerWith(std::string answer);
// A whois server that answers each query line (with its CR LF) from `answers`,
// as one server answers for several zones; nothing to another query.
LoopbackServer::Script answersByQuery(std::map<std::string, std::string> answers);
// The parts of a recorded request.
std::string requestLineOf(const std::string& request);
std::string bodyOf(const std::string& request);

} // namespace setezor::testing
