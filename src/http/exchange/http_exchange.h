// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "http/form_address.h"
#include "http/response_parser.h"
#include "system/unique_fd.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QSocketNotifier>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace setezor {

// No step of an exchange waits forever.
struct ExchangeLimits {
    std::chrono::milliseconds connect{30'000}; // resolving the host and connecting
    std::chrono::milliseconds idle{60'000};    // between two bytes sent or received
    std::chrono::milliseconds whole{300'000};  // the whole post, redirects included
    ResponseLimits response;
};

// One request and its answer over a TCP connection, with TLS for https. run()
// waits in a nested event loop, so the window keeps handling its events meanwhile.
class HttpExchange {
public:
    // Called once, with the status line and header lines, before any body byte is read.
    using HeaderSink = std::function<void(const std::string& header)>;

    // Certificates are checked against the system's authorities and `extraAuthorities`.
    HttpExchange(const ExchangeLimits& limits, QList<QSslCertificate> extraAuthorities, HeaderSink headerSink);
    ~HttpExchange();
    HttpExchange(const HttpExchange&) = delete;
    HttpExchange& operator=(const HttpExchange&) = delete;

    // Sends `request` and reads the answer until the server closes the
    // connection; throws std::runtime_error with the error box's text.
    ResponseParser& run(const FormAddress& to, std::string request);
    // Told of each piece of the body as it arrives, once and in order.
    void watchBody(std::function<void(std::string_view)> watcher) { bodyWatcher_ = std::move(watcher); }

private:
    void resolve(const std::string& host, std::uint16_t port);
    void connectTo(const QHostAddress& host, std::uint16_t port);
    void onWritable();
    void onReadable();
    void startTls();
    void sendOverTls();
    void readOverTls();
    void received(std::size_t bytes);
    void endOfAnswer();
    void deliverHeaderOnce();
    void guarded(const std::function<void()>& step);
    void fail(std::string message);
    void failToConnect(int error);
    void finish();

    ExchangeLimits limits_;
    QList<QSslCertificate> extraAuthorities_;
    HeaderSink headerSink_;
    std::function<void(std::string_view)> bodyWatcher_;
    std::string host_;
    bool secure_ = false;
    QEventLoop loop_;
    QTimer connectTimer_;
    QTimer idleTimer_;
    QTimer wholeTimer_;
    int hostLookupId_ = -1;
    UniqueFd socket_;
    std::unique_ptr<QSocketNotifier> reader_;
    std::unique_ptr<QSocketNotifier> writer_;
    std::unique_ptr<QSslSocket> tls_; // owns the socket once TLS starts
    bool connected_ = false;
    std::string request_;
    std::size_t sent_ = 0;
    std::vector<char> receiveBuffer_;
    ResponseParser answer_;
    bool headerDelivered_ = false;
    bool done_ = false;
    std::optional<std::string> error_;
};

} // namespace setezor
