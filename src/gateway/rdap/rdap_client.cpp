// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/rdap/rdap_client.h"

#include "gateway/engine/public_address.h"
#include "system/socket_address.h"
#include "text/ascii.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>

namespace setezor::gateway {

namespace {

using CurlHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using CurlList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;
using CurlUrl = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

struct CurlText {
    char* text = nullptr;
    ~CurlText() { curl_free(text); }
};

// One request's state, shared with curl's callbacks.
struct Transfer {
    RdapReply& reply;
    std::size_t maxBody;
    const RdapTestRoutes& routes;
    bool cut = false;
    std::string refusedAddress;
};

std::size_t takeBody(char* data, std::size_t size, std::size_t count, void* context)
{
    auto& transfer = *static_cast<Transfer*>(context);
    const std::size_t bytes = size * count;
    // Pages not written to take no memory: the body never moves as it grows.
    if (transfer.reply.body.capacity() < transfer.maxBody)
        transfer.reply.body.reserve(transfer.maxBody);
    const std::size_t room = transfer.maxBody - transfer.reply.body.size();
    if (bytes > room) {
        transfer.reply.body.append(data, room);
        transfer.cut = true;
        return 0; // ends the transfer
    }
    transfer.reply.body.append(data, bytes);
    return bytes;
}

bool isAllowedTestServer(const sockaddr& address, const RdapTestRoutes& routes)
{
    return isLoopback(address) && routes.allowedLoopbackPorts.contains(portOf(address));
}

// Every connection curl is about to open passes here, with the very address
// it will connect to, whatever name, redirect or resolver led to it.
curl_socket_t openPublicSocket(void* context, curlsocktype, curl_sockaddr* address)
{
    auto& transfer = *static_cast<Transfer*>(context);
    if (!isPublicAddress(address->addr) && !isAllowedTestServer(address->addr, transfer.routes)) {
        transfer.refusedAddress = ipLiteralOf(address->addr);
        return CURL_SOCKET_BAD;
    }
    return socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

CurlUrl parsedUrl(const std::string& url)
{
    CurlUrl parsed(curl_url(), curl_url_cleanup);
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        throw RdapUnreachable("адрес «" + url + "» не разобран");
    return parsed;
}

// The host a URL names, in lower case.
std::string hostOf(const std::string& url)
{
    const CurlUrl parsed = parsedUrl(url);
    CurlText host;
    curl_url_get(parsed.get(), CURLUPART_HOST, &host.text, 0);
    return host.text ? toAsciiLower(host.text) : std::string();
}

// Refuses, before any connection, a URL that is not https on port 443.
void checkUrl(const std::string& url)
{
    const CurlUrl parsed = parsedUrl(url);
    CurlText scheme;
    curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme.text, 0);
    if (!scheme.text || std::string_view(scheme.text) != "https")
        throw RdapUnreachable("адрес «" + url + "» отклонён: RDAP спрашивают только по https");
    CurlText port;
    if (curl_url_get(parsed.get(), CURLUPART_PORT, &port.text, 0) == CURLUE_OK && std::string_view(port.text) != "443")
        throw RdapUnreachable("адрес «" + url + "» отклонён: RDAP спрашивают только на порту 443");
}

std::string failureText(CURLcode result)
{
    switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST: return "имя сервера не найдено";
    case CURLE_COULDNT_CONNECT: return "соединение не установлено";
    case CURLE_OPERATION_TIMEDOUT: return "служба не ответила вовремя";
    case CURLE_PEER_FAILED_VERIFICATION: return "сертификат сервера не прошёл проверку";
    case CURLE_SSL_CONNECT_ERROR: return "не удалось установить защищённое соединение";
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR: return "соединение оборвалось";
    case CURLE_GOT_NOTHING: return "служба закрыла соединение, ничего не ответив";
    default: return "обмен со службой не удался";
    }
}

bool isRedirect(long status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

// One GET: its easy handle and what curl's callbacks fill in.
struct RdapFetch::Hop {
    Hop(std::size_t maxBody, const RdapTestRoutes& routes)
        : transfer{reply, maxBody, routes, false, {}}
    {
    }
    RdapReply reply;
    Transfer transfer;
    CurlHandle curl{curl_easy_init(), curl_easy_cleanup};
    CurlList headers{curl_slist_append(nullptr, "Accept: application/rdap+json"), curl_slist_free_all};
    CurlList connectTo{nullptr, curl_slist_free_all};
};

RdapFetch::RdapFetch(std::string url, RdapLimits limits, RdapTestRoutes routes, Clock::time_point deadline)
    : url_(std::move(url))
    , next_(url_)
    , limits_(limits)
    , routes_(std::move(routes))
    , end_(std::min(deadline, Clock::now() + limits.whole))
{
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

RdapFetch::~RdapFetch() = default;

CURL* RdapFetch::next()
{
    if (next_.empty())
        return nullptr;
    if (redirects_ > limits_.maxRedirects)
        throw RdapUnreachable("больше " + std::to_string(limits_.maxRedirects) + " переадресаций");
    checkUrl(next_);
    const long remaining = static_cast<long>(timeLeft(end_).count());
    if (remaining <= 0)
        throw RdapUnreachable("время на ответ вышло");
    hop_ = std::make_unique<Hop>(limits_.maxBody, routes_);
    if (!hop_->curl)
        throw RdapUnreachable("libcurl не запустилась");
    for (const auto& [host, port] : routes_.hosts)
        hop_->connectTo.reset(curl_slist_append(hop_->connectTo.release(),
                                                (host + ":443:127.0.0.1:" + std::to_string(port)).c_str()));
    CURL* handle = hop_->curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, next_.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    // Straight to the registry: a proxy from the environment would be an address we did not check.
    curl_easy_setopt(handle, CURLOPT_PROXY, "");
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, std::min<long>(limits_.connect.count(), remaining));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, remaining);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, hop_->headers.get());
    curl_easy_setopt(handle, CURLOPT_USERAGENT, "setezor-gateway");
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, takeBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &hop_->transfer);
    curl_easy_setopt(handle, CURLOPT_OPENSOCKETFUNCTION, openPublicSocket);
    curl_easy_setopt(handle, CURLOPT_OPENSOCKETDATA, &hop_->transfer);
    if (hop_->connectTo)
        curl_easy_setopt(handle, CURLOPT_CONNECT_TO, hop_->connectTo.get());
    return handle;
}

void RdapFetch::take(CURLcode result)
{
    CURL* handle = hop_->curl.get();
    RdapReply& reply = hop_->reply;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &reply.status);
    curl_off_t retryAfter = 0;
    if (curl_easy_getinfo(handle, CURLINFO_RETRY_AFTER, &retryAfter) == CURLE_OK && retryAfter > 0)
        reply.retryAfter = std::chrono::seconds(retryAfter);
    reply.url = next_;
    if (result == CURLE_WRITE_ERROR && hop_->transfer.cut) {
        reply.whole = false;
    } else if (result == CURLE_PARTIAL_FILE && reply.status != 0) {
        reply.whole = false;
    } else if (result != CURLE_OK && !hop_->transfer.refusedAddress.empty()) {
        throw RdapUnreachable("соединение не открыто: адрес " + hop_->transfer.refusedAddress
                              + " не публичный, а RDAP спрашивают только в интернете");
    } else if (result != CURLE_OK) {
        // The site owner's words, and the code to look the failure up by.
        throw RdapUnreachable(failureText(result) + " (код " + std::to_string(static_cast<int>(result)) + ")");
    }
    char* location = nullptr;
    if (isRedirect(reply.status) && curl_easy_getinfo(handle, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location) {
        next_ = location;
        ++redirects_;
        return;
    }
    reply.answeredElsewhere = hostOf(next_) != hostOf(url_);
    next_.clear();
}

RdapReply RdapFetch::reply()
{
    return std::move(hop_->reply);
}

LookupStep<RdapReply> fetchRdap(RegistryIo& io, std::string url, RdapLimits limits, RdapTestRoutes routes,
                            Clock::time_point deadline)
{
    RdapFetch fetch(std::move(url), limits, std::move(routes), deadline);
    while (CURL* get = fetch.next())
        fetch.take(co_await io.transfer(get));
    co_return fetch.reply();
}

RdapReply fetchRdapHere(std::string url, RdapLimits limits, RdapTestRoutes routes, Clock::time_point deadline)
{
    RdapFetch fetch(std::move(url), limits, std::move(routes), deadline);
    while (CURL* get = fetch.next())
        fetch.take(curl_easy_perform(get));
    return fetch.reply();
}

} // namespace setezor::gateway
