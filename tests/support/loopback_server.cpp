// SPDX-License-Identifier: GPL-3.0-or-later
#include "loopback_server.h"

#include "support/test_sockets.h"
#include "system/socket_address.h"

#include <QFile>
#include <QSslKey>
#include <QSslSocket>

#include <cctype>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace setezor::testing {

namespace {

bool waitReadable(int fd, const std::atomic<bool>& stopping)
{
    while (!stopping) {
        pollfd entry{fd, POLLIN, 0};
        if (poll(&entry, 1, 20) > 0)
            return true;
    }
    return false;
}

std::size_t contentLengthOf(const std::string& head)
{
    std::string lower = head;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::size_t at = lower.find("\ncontent-length: ");
    return at == std::string::npos ? 0 : std::stoul(head.substr(at + 17));
}

} // namespace

ServerConnection::ServerConnection(int fd, const std::atomic<bool>& stopping,
                                   std::function<void(std::string)> record)
    : fd_(fd)
    , stopping_(stopping)
    , record_(std::move(record))
{
}

ServerConnection::~ServerConnection()
{
    if (tls_) {
        tls_->disconnectFromHost();
        if (tls_->state() != QAbstractSocket::UnconnectedState)
            tls_->waitForDisconnected(1000);
        tls_.reset();
        return;
    }
    if (fd_ != -1)
        close(fd_);
}

bool ServerConnection::startTls(const TlsIdentity& identity)
{
    QFile certificate(QString::fromStdString(identity.certificateFile));
    QFile key(QString::fromStdString(identity.keyFile));
    if (!certificate.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly))
        throw std::runtime_error("test server cannot read its TLS identity");
    tls_ = std::make_unique<QSslSocket>();
    tls_->setLocalCertificate(QSslCertificate(certificate.readAll()));
    tls_->setPrivateKey(QSslKey(key.readAll(), QSsl::Rsa));
    tls_->setSocketDescriptor(fd_);
    fd_ = -1;
    tls_->startServerEncryption();
    return tls_->waitForEncrypted(20000);
}

bool ServerConnection::waitReadable()
{
    if (!tls_)
        return setezor::testing::waitReadable(fd_, stopping_);
    while (!stopping_ && tls_->bytesAvailable() == 0) {
        if (tls_->state() != QAbstractSocket::ConnectedState)
            return false;
        tls_->waitForReadyRead(20);
    }
    return tls_->bytesAvailable() > 0;
}

// Some bytes; empty when the client has gone.
std::string ServerConnection::receive()
{
    if (tls_)
        return tls_->readAll().toStdString();
    char buffer[65536];
    const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

std::string ServerConnection::readRequest()
{
    std::string request;
    std::size_t wanted = std::string::npos;
    while (request.size() < wanted && waitReadable()) {
        const std::string bytes = receive();
        if (bytes.empty())
            break;
        request += bytes;
        if (const std::size_t end = request.find("\r\n\r\n"); wanted == std::string::npos && end != std::string::npos)
            wanted = end + 4 + contentLengthOf(request.substr(0, end + 2));
    }
    record_(request);
    return request;
}

std::string ServerConnection::readLine()
{
    std::string line;
    while (!line.ends_with('\n') && waitReadable()) {
        const std::string bytes = receive();
        if (bytes.empty())
            break;
        line += bytes;
    }
    record_(line);
    return line;
}

bool ServerConnection::send(std::string_view bytes)
{
    if (tls_) {
        // In pieces, so that a large answer streams out as it is encrypted.
        for (std::size_t at = 0; at < bytes.size(); at += 65536) {
            tls_->write(bytes.data() + at, static_cast<qint64>(std::min<std::size_t>(65536, bytes.size() - at)));
            while (tls_->bytesToWrite() > 0 || tls_->encryptedBytesToWrite() > 0)
                if (!tls_->waitForBytesWritten(20000))
                    return false;
        }
        return tls_->state() == QAbstractSocket::ConnectedState;
    }
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void ServerConnection::trickle(std::string_view bytes, std::chrono::milliseconds pause)
{
    for (std::size_t i = 0; i < bytes.size() && !stopping_; ++i) {
        if (!send(bytes.substr(i, 1)))
            return;
        std::this_thread::sleep_for(pause);
    }
}

void ServerConnection::reset()
{
    const linger abort{1, 0};
    if (tls_) {
        const auto fd = static_cast<int>(tls_->socketDescriptor());
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        tls_->abort();
        tls_.reset();
        return;
    }
    setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    close(fd_);
    fd_ = -1;
}

void ServerConnection::stayMute()
{
    while (!stopping_)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

LoopbackServer::LoopbackServer(Script script, std::string address)
    : script_(std::move(script))
    , address_(std::move(address))
{
    listener_ = listeningSocket(address_, 0);
    if (listener_ < 0)
        throw std::runtime_error("test server cannot listen on " + address_);
    port_ = boundAddress(listener_).port();
    acceptor_ = std::thread([this] { acceptLoop(); });
}

LoopbackServer::LoopbackServer(Script script, TlsIdentity identity)
    : LoopbackServer(std::move(script))
{
    tls_ = std::move(identity);
}

LoopbackServer::~LoopbackServer()
{
    stop();
    close(listener_);
}

void LoopbackServer::stop()
{
    stopping_ = true;
    if (acceptor_.joinable())
        acceptor_.join();
    for (Worker& worker : workers_)
        worker.thread.join();
    workers_.clear();
}

// A thread that has ended keeps its stack until it is joined: a server that
// lives through many thousands of connections (a benchmark's) would
// otherwise run out of the process's memory mappings.
void LoopbackServer::joinEndedWorkers()
{
    std::erase_if(workers_, [](Worker& worker) {
        if (!*worker.ended)
            return false;
        worker.thread.join();
        return true;
    });
}

void LoopbackServer::acceptLoop()
{
    while (waitReadable(listener_, stopping_)) {
        const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        const int yes = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        ++connections_;
        joinEndedWorkers();
        auto ended = std::make_shared<std::atomic<bool>>(false);
        std::thread thread([this, fd, ended] {
            {
                ServerConnection connection(fd, stopping_, [this](std::string request) {
                    const std::lock_guard lock(mutex_);
                    requests_.push_back(std::move(request));
                });
                if (!tls_ || connection.startTls(*tls_))
                    script_(connection);
            }
            *ended = true;
        });
        workers_.push_back({std::move(thread), std::move(ended)});
    }
}

std::string LoopbackServer::url(std::string_view path) const
{
    if (tls_)
        return "https://localhost:" + std::to_string(port_) + std::string(path);
    return "http://" + hostAndPort() + std::string(path);
}

std::string LoopbackServer::hostAndPort() const
{
    return address_ + ":" + std::to_string(port_);
}

std::vector<std::string> LoopbackServer::requests() const
{
    const std::lock_guard lock(mutex_);
    return requests_;
}

LoopbackServer::Script answerWith(std::string answer)
{
    return [answer](ServerConnection& connection) {
        connection.readRequest();
        connection.send(answer);
    };
}

LoopbackServer::Script whoisAnswerWith(std::string answer)
{
    return [answer](ServerConnection& connection) {
        connection.readLine();
        connection.send(answer);
    };
}

LoopbackServer::Script answersByQuery(std::map<std::string, std::string> answers)
{
    return [answers = std::move(answers)](ServerConnection& connection) {
        const std::string query = connection.readLine();
        const auto answer = answers.find(query);
        connection.send(answer == answers.end() ? std::string() : answer->second);
    };
}

std::string requestLineOf(const std::string& request)
{
    return request.substr(0, request.find("\r\n"));
}

std::string bodyOf(const std::string& request)
{
    return request.substr(request.find("\r\n\r\n") + 4);
}

} // namespace setezor::testing
