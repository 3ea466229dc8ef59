// SPDX-License-Identifier: GPL-3.0-or-later
#include "http_exchange.h"

#include "http/socket_error.h"
#include "system/socket_address.h"

#include <QHostInfo>

#include <cerrno>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace setezor {

namespace {

constexpr std::size_t sendPieceSize = 65536;
constexpr std::size_t receivePieceSize = 65536;
// Pieces read per wake-up before the event loop gets its turn again.
constexpr int piecesPerWakeUp = 16;

// The first IPv4 address, else the first address of any kind.
std::optional<QHostAddress> preferredAddress(const QList<QHostAddress>& addresses)
{
    for (const QHostAddress& address : addresses)
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            return address;
    if (addresses.isEmpty())
        return std::nullopt;
    return addresses.front();
}

// Reading the system store takes over a tenth of a second, so it is read
// once, the first time extra authorities are given.
const QList<QSslCertificate>& systemAuthorities()
{
    static const QList<QSslCertificate> authorities = QSslConfiguration::systemCaCertificates();
    return authorities;
}

} // namespace

HttpExchange::HttpExchange(const ExchangeLimits& limits, QList<QSslCertificate> extraAuthorities,
                           HeaderSink headerSink)
    : limits_(limits)
    , extraAuthorities_(std::move(extraAuthorities))
    , headerSink_(std::move(headerSink))
    , receiveBuffer_(receivePieceSize)
    , answer_(limits.response)
{
    for (QTimer* timer : {&connectTimer_, &idleTimer_, &wholeTimer_})
        timer->setSingleShot(true);
    QObject::connect(&connectTimer_, &QTimer::timeout, &loop_, [this] { fail("Connection timed out"); });
    QObject::connect(&idleTimer_, &QTimer::timeout, &loop_, [this] { fail("The server stopped answering"); });
    QObject::connect(&wholeTimer_, &QTimer::timeout, &loop_, [this] { fail("The server took too long to answer"); });
}

HttpExchange::~HttpExchange()
{
    if (hostLookupId_ != -1)
        QHostInfo::abortHostLookup(hostLookupId_);
    reader_.reset();
    writer_.reset();
    tls_.reset();
}

ResponseParser& HttpExchange::run(const FormAddress& to, std::string request)
{
    request_ = std::move(request);
    host_ = to.host;
    secure_ = to.secure;
    connectTimer_.start(limits_.connect);
    wholeTimer_.start(limits_.whole);
    resolve(to.host, to.port);
    if (!done_)
        loop_.exec();
    if (!done_)
        throw std::runtime_error("The lookup was cancelled");
    if (error_)
        throw std::runtime_error(*error_);
    return answer_;
}

void HttpExchange::resolve(const std::string& host, std::uint16_t port)
{
    const QString name = QString::fromStdString(host);
    if (const QHostAddress literal(name); !literal.isNull()) {
        connectTo(literal, port);
        return;
    }
    hostLookupId_ = QHostInfo::lookupHost(name, &loop_, [this, port](const QHostInfo& info) {
        hostLookupId_ = -1;
        const auto found = preferredAddress(info.addresses());
        if (info.error() != QHostInfo::NoError || !found) {
            fail("Null Remote Address");
            return;
        }
        connectTo(*found, port);
    });
}

void HttpExchange::connectTo(const QHostAddress& host, std::uint16_t port)
{
    // A link-local scope is dropped: the form services are on the internet.
    QHostAddress unscoped = host;
    unscoped.setScopeId({});
    const SocketAddress address = *ipSocketAddress(unscoped.toString().toStdString(), port);
    socket_ = UniqueFd(socket(address.family(), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket_.valid()) {
        fail(socketErrorMessage(errno));
        return;
    }
    if (::connect(socket_.get(), address.get(), address.size) != 0 && errno != EINPROGRESS) {
        failToConnect(errno);
        return;
    }
    writer_ = std::make_unique<QSocketNotifier>(socket_.get(), QSocketNotifier::Write);
    QObject::connect(writer_.get(), &QSocketNotifier::activated, &loop_, [this] { guarded([this] { onWritable(); }); });
}

void HttpExchange::onWritable()
{
    if (!connected_) {
        int error = 0;
        socklen_t size = sizeof(error);
        getsockopt(socket_.get(), SOL_SOCKET, SO_ERROR, &error, &size);
        if (error != 0) {
            failToConnect(error);
            return;
        }
        if (secure_) {
            startTls();
            return;
        }
        connected_ = true;
        connectTimer_.stop();
        idleTimer_.start(limits_.idle);
        reader_ = std::make_unique<QSocketNotifier>(socket_.get(), QSocketNotifier::Read);
        QObject::connect(reader_.get(), &QSocketNotifier::activated, &loop_, [this] { guarded([this] { onReadable(); }); });
    }
    // One piece per wake-up, so the window gets its turn between pieces.
    const std::size_t piece = std::min(sendPieceSize, request_.size() - sent_);
    const ssize_t n = send(socket_.get(), request_.data() + sent_, piece, MSG_NOSIGNAL);
    if (n < 0) {
        if (errno != EAGAIN && errno != EINTR)
            fail(socketErrorMessage(errno));
        return;
    }
    sent_ += static_cast<std::size_t>(n);
    idleTimer_.start(limits_.idle);
    if (sent_ == request_.size())
        writer_->setEnabled(false);
}

void HttpExchange::onReadable()
{
    for (int piece = 0; piece < piecesPerWakeUp && !done_; ++piece) {
        const ssize_t n = recv(socket_.get(), receiveBuffer_.data(), receiveBuffer_.size(), 0);
        if (n > 0) {
            received(static_cast<std::size_t>(n));
        } else if (n == 0) {
            endOfAnswer();
        } else if (errno == EAGAIN) {
            return;
        } else if (errno != EINTR) {
            fail(socketErrorMessage(errno));
        }
    }
}

void HttpExchange::startTls()
{
    writer_.reset();
    tls_ = std::make_unique<QSslSocket>();
    // Left alone, the default configuration looks up the system's authorities
    // as certificates need them; adding any list to it ends that look-up, so
    // extra authorities come with the whole system store.
    if (!extraAuthorities_.isEmpty()) {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setCaCertificates(systemAuthorities() + extraAuthorities_);
        tls_->setSslConfiguration(configuration);
    }
    // The name checked against the certificate, and sent as the server name.
    tls_->setPeerVerifyName(QString::fromStdString(host_));
    if (!tls_->setSocketDescriptor(socket_.get())) {
        fail(tls_->errorString().toStdString());
        return;
    }
    socket_.release(); // the TLS socket owns it now

    QObject::connect(tls_.get(), &QSslSocket::encrypted, &loop_, [this] {
        connectTimer_.stop();
        idleTimer_.start(limits_.idle);
        guarded([this] { sendOverTls(); });
    });
    QObject::connect(tls_.get(), &QSslSocket::sslErrors, &loop_, [this](const QList<QSslError>& errors) {
        fail("Certificate check failed for " + host_ + ": " + errors.front().errorString().toStdString());
    });
    QObject::connect(tls_.get(), &QSslSocket::encryptedBytesWritten, &loop_, [this] { guarded([this] { sendOverTls(); }); });
    QObject::connect(tls_.get(), &QSslSocket::readyRead, &loop_, [this] { guarded([this] { readOverTls(); }); });
    QObject::connect(tls_.get(), &QSslSocket::disconnected, &loop_, [this] {
        guarded([this] {
            readOverTls();
            endOfAnswer();
        });
    });
    QObject::connect(tls_.get(), &QSslSocket::errorOccurred, &loop_, [this](QAbstractSocket::SocketError error) {
        if (error != QAbstractSocket::RemoteHostClosedError)
            fail(tls_->errorString().toStdString());
    });
    tls_->startClientEncryption();
}

// One piece at a time, the next once the last has gone out.
void HttpExchange::sendOverTls()
{
    if (done_ || !tls_->isEncrypted() || sent_ == request_.size() || tls_->encryptedBytesToWrite() > 0)
        return;
    const std::size_t piece = std::min(sendPieceSize, request_.size() - sent_);
    tls_->write(request_.data() + sent_, static_cast<qint64>(piece));
    sent_ += piece;
    idleTimer_.start(limits_.idle);
}

void HttpExchange::readOverTls()
{
    while (!done_ && tls_->bytesAvailable() > 0) {
        const qint64 n = tls_->read(receiveBuffer_.data(), static_cast<qint64>(receiveBuffer_.size()));
        if (n <= 0)
            return;
        received(static_cast<std::size_t>(n));
    }
}

// The first `bytes` of the receive buffer have arrived, over either socket.
void HttpExchange::received(std::size_t bytes)
{
    idleTimer_.start(limits_.idle);
    const std::size_t bodyBefore = answer_.body().size();
    answer_.feed(std::string_view(receiveBuffer_.data(), bytes));
    deliverHeaderOnce();
    // The piece's body bytes are the last of the buffer: the rest was header.
    const std::size_t arrived = answer_.body().size() - bodyBefore;
    if (bodyWatcher_ && arrived > 0)
        bodyWatcher_(std::string_view(receiveBuffer_.data() + bytes - arrived, arrived));
}

void HttpExchange::endOfAnswer()
{
    if (done_)
        return;
    answer_.finish();
    deliverHeaderOnce();
    finish();
}

void HttpExchange::deliverHeaderOnce()
{
    if (headerDelivered_ || !answer_.headerComplete())
        return;
    headerDelivered_ = true;
    headerSink_(answer_.headerText());
}

void HttpExchange::guarded(const std::function<void()>& step)
{
    try {
        step();
    } catch (const std::exception& error) {
        fail(error.what());
    }
}

void HttpExchange::fail(std::string message)
{
    if (done_)
        return;
    error_ = std::move(message);
    finish();
}

void HttpExchange::failToConnect(int error)
{
    fail(connectErrorMessage(error));
}

void HttpExchange::finish()
{
    done_ = true;
    for (QTimer* timer : {&connectTimer_, &idleTimer_, &wholeTimer_})
        timer->stop();
    if (reader_)
        reader_->setEnabled(false);
    if (writer_)
        writer_->setEnabled(false);
    loop_.quit();
}

} // namespace setezor
