// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/serving/http_side.h"

#include "gateway/page/answer_page.h"
#include "gateway/engine/process_limits.h"
#include "gateway/lookups/address_lookup.h"
#include "gateway/lookups/domain_check.h"
#include "gateway/serving/growing_page.h"
#include "gateway/serving/request_rules.h"
#include "system/socket_address.h"

#include <stdexcept>
#include <sys/socket.h>

namespace setezor::gateway {

namespace {

// What one request's header lines may hold (the answer is written out through
// the same buffer); a longer header gets the library's own 431 page.
constexpr std::size_t connectionMemory = 64 * 1024;
constexpr std::size_t writeChunk = 32 * 1024;
// The kernel's send buffer of a connection: small enough that every piece
// the client takes lets the next one out, so that its progress is seen
// (a buffer of megabytes drains a third before more may be written).
constexpr int sendBuffer = 128 * 1024;
// How often slow requests are closed and each lookup's progress looked at.
constexpr std::chrono::milliseconds sweepEvery{200};

ssize_t readPage(void* page, std::uint64_t, char* buffer, std::size_t room)
{
    const std::size_t n = static_cast<HtmlPage*>(page)->read(buffer, room);
    return n == 0 ? MHD_CONTENT_READER_END_OF_STREAM : static_cast<ssize_t>(n);
}

void freePage(void* page)
{
    auto* done = static_cast<HtmlPage*>(page);
    const bool large = done->size() > 256 * 1024;
    delete done;
    if (large)
        returnFreeMemory();
}

// Queues an answer read through `reader`; from now on the connection is
// closed only when the client takes nothing of it for `sendStall`.
MHD_Result queueAnswer(MHD_Connection* connection, int status, std::uint64_t size, MHD_ContentReaderCallback reader,
                       void* source, MHD_ContentReaderFreeCallback freeSource, std::chrono::seconds sendStall)
{
    MHD_set_connection_option(connection, MHD_CONNECTION_OPTION_TIMEOUT, static_cast<unsigned>(sendStall.count()));
    MHD_Response* response = MHD_create_response_from_callback(size, writeChunk, reader, source, freeSource);
    if (!response) {
        freeSource(source);
        return MHD_NO;
    }
    MHD_add_response_header(response, "Content-Type", "text/html; charset=utf-8");
    MHD_add_response_header(response, "Connection", "close");
    if (status == 405)
        MHD_add_response_header(response, "Allow", "POST");
    const MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(status), response);
    MHD_destroy_response(response);
    return queued;
}

MHD_Result queuePage(MHD_Connection* connection, int status, HtmlPage page, std::chrono::seconds sendStall)
{
    auto* owned = new HtmlPage(std::move(page));
    return queueAnswer(connection, status, owned->size(), readPage, owned, freePage, sendStall);
}

ssize_t readGrowingPage(void* page, std::uint64_t, char* buffer, std::size_t room)
{
    return (*static_cast<std::shared_ptr<GrowingPage>*>(page))->read(buffer, room);
}

void freeGrowingPage(void* page)
{
    auto* held = static_cast<std::shared_ptr<GrowingPage>*>(page);
    (*held)->connectionEnded();
    delete held;
}

// The answer of a lookup as it grows: its length is not known,
// and the connection's close ends it.
MHD_Result queueGrowingPage(MHD_Connection* connection, std::shared_ptr<GrowingPage> page, std::chrono::seconds sendStall)
{
    return queueAnswer(connection, MHD_HTTP_OK, MHD_SIZE_UNKNOWN, readGrowingPage, new std::shared_ptr<GrowingPage>(std::move(page)),
                       freeGrowingPage, sendStall);
}

// A lookup no registry answered: what happened in a site owner's words,
// then its detail as the page's notes.
std::string failureMessage(LookupForm form, const RegistryFailure& failure)
{
    std::string message = form == LookupForm::IpLookup ? "Не удалось узнать, кому принадлежит адрес: " : "Не удалось проверить домен: ";
    message += failure.what() + std::string(".\n\n% ");
    for (const char c : failure.detail())
        message += c == '\n' ? std::string("\n% ") : std::string(1, c);
    return message;
}

MHD_Result collectHeader(void* head, MHD_ValueKind, const char* key, const char* value)
{
    static_cast<RequestHead*>(head)->headers.emplace_back(key, value ? value : "");
    return MHD_YES;
}

} // namespace

// One request: the form it posts, its body as it arrives, and its page once looked up.
struct HttpSide::Exchange {
    LookupForm form = LookupForm::IpLookup;
    std::string body;
    bool tooLarge = false;
    bool submitted = false;
    Page page;
    // The lookup's answer while it runs.
    std::shared_ptr<GrowingPage> growing;
};

HttpSide::HttpSide(Registries& registries, std::string listenHost, UniqueFd listeningSocket, HttpLimits limits)
    : registries_(registries)
    , listenHost_(std::move(listenHost))
    , port_(boundAddress(listeningSocket.get()).port())
    , limits_(limits)
    , workers_(limits.lookupsAtOnce)
{
    const auto onRequest = [](void* self, MHD_Connection* connection, const char* url, const char* method,
                              const char*, const char* upload, std::size_t* uploadSize, void** exchange) {
        return static_cast<HttpSide*>(self)->answer(connection, url, method, upload, uploadSize, exchange);
    };
    const auto onCompleted = [](void*, MHD_Connection*, void** exchange, MHD_RequestTerminationCode) {
        delete static_cast<Exchange*>(*exchange);
        *exchange = nullptr;
    };
    const auto onConnection = [](void* self, MHD_Connection* connection, void**, MHD_ConnectionNotificationCode code) {
        static_cast<HttpSide*>(self)->noteConnection(connection, code == MHD_CONNECTION_NOTIFY_STARTED);
    };
    // Set once on the listening socket: every accepted connection inherits it.
    setsockopt(listeningSocket.get(), SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
    daemon_ = MHD_start_daemon(MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME, 0, nullptr,
                               nullptr, +onRequest, this,                                           //
                               MHD_OPTION_LISTEN_SOCKET, listeningSocket.get(),                    //
                               MHD_OPTION_CONNECTION_LIMIT, limits.connections,                    //
                               MHD_OPTION_CONNECTION_MEMORY_LIMIT, connectionMemory,               //
                               MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned>(std::chrono::ceil<std::chrono::seconds>(limits.requestDeadline).count()),
                               MHD_OPTION_NOTIFY_COMPLETED, +onCompleted, this,                    //
                               MHD_OPTION_NOTIFY_CONNECTION, +onConnection, this,                  //
                               MHD_OPTION_END);
    if (!daemon_)
        throw std::runtime_error("cannot serve HTTP on the listening socket");
    listeningSocket.release(); // the daemon closes it when it stops
    sweeper_ = std::thread([this] { sweep(); });
}

HttpSide::~HttpSide()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopSweeping_.notify_all();
    sweeper_.join();
    // A suspended connection must be resumed before the daemon stops: the
    // lookups still running finish and answer first.
    while (lookupsUnderWay_ != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    MHD_stop_daemon(daemon_);
}

MHD_Result HttpSide::answer(MHD_Connection* connection, const char* url, const char* method, const char* upload,
                     std::size_t* uploadSize, void** exchangeSlot)
{
    if (!*exchangeSlot)
        return begin(connection, url, method, exchangeSlot);
    auto& exchange = *static_cast<Exchange*>(*exchangeSlot);
    if (*uploadSize != 0) {
        exchange.tooLarge = exchange.tooLarge || exchange.body.size() + *uploadSize > maxRequestBody;
        if (!exchange.tooLarge)
            exchange.body.append(upload, *uploadSize);
        *uploadSize = 0;
        return MHD_YES;
    }
    if (exchange.growing && exchange.growing->started())
        return queueGrowingPage(connection, exchange.growing, limits_.sendStall);
    if (exchange.submitted)
        return queuePage(connection, exchange.page.status, std::move(exchange.page.html), limits_.sendStall);
    markRead(connection);
    if (exchange.tooLarge)
        return queuePage(connection, 413, messagePage("Запрос слишком велик."), limits_.sendStall);
    lookUp(connection, exchange);
    return MHD_YES;
}

MHD_Result HttpSide::begin(MHD_Connection* connection, const char* url, const char* method, void** exchangeSlot)
{
    lastRequest_ = Clock::now();
    RequestHead head{method, url, {}, port_};
    MHD_get_connection_values(connection, MHD_HEADER_KIND, collectHeader, &head);
    const auto form = formOf(head, listenHost_);
    if (const auto* refusal = std::get_if<Refusal>(&form)) {
        markRead(connection);
        return queuePage(connection, refusal->status, messagePage(refusal->message), limits_.sendStall);
    }
    auto* exchange = new Exchange;
    exchange->form = std::get<LookupForm>(form);
    *exchangeSlot = exchange;
    return MHD_YES;
}

void HttpSide::lookUp(MHD_Connection* connection, Exchange& exchange)
{
    const std::lock_guard lock(mutex_);
    exchange.submitted = true;
    if (stopping_) {
        exchange.page = {503, messagePage("Шлюз завершает работу; повторите запрос.")};
        return;
    }
    if (lookupsUnderWay_ >= limits_.lookupsUnderWay) {
        exchange.page = {503, messagePage("Сейчас идёт слишком много запросов сразу: повторите этот через минуту.")};
        return;
    }
    MHD_suspend_connection(connection);
    auto progress = std::make_shared<LookupProgress>();
    exchange.growing = std::make_shared<GrowingPage>(connection, progress);
    std::erase_if(growingPages_, [](const std::weak_ptr<GrowingPage>& page) { return page.expired(); });
    growingPages_.push_back(exchange.growing);
    ++lookupsUnderWay_;
    answerForm(connection, exchange, std::move(progress)).startOn(workers_);
}

// Once a growing page has started, the connection is its: the exchange may
// be gone by the time the lookup ends, and only the page is told.
LookupRun HttpSide::answerForm(MHD_Connection* connection, Exchange& exchange, std::shared_ptr<LookupProgress> progress)
{
    const std::shared_ptr<GrowingPage> growing = exchange.growing;
    const LookupForm form = exchange.form;
    Page page;
    try {
        if (form == LookupForm::IpLookup)
            page = co_await addressLookup(registries_, ipLookupFormOf(exchange.body), progress.get());
        else
            page = co_await domainCheck(registries_, domainCheckFormOf(exchange.body), progress.get());
    } catch (const std::invalid_argument& error) {
        page = {400, messagePage(error.what())};
    } catch (const RegistryFailure& failure) {
        page = {502, messagePage(failureMessage(form, failure))};
    } catch (const std::exception& error) {
        page = {500, messagePage(std::string("Сбой шлюза: ") + error.what())};
    }
    if (growing->endUnlessStarted()) {
        exchange.page = std::move(page);
        MHD_resume_connection(connection);
    } else {
        growing->finish(std::move(page.html));
    }
    --lookupsUnderWay_;
}

void HttpSide::noteConnection(MHD_Connection* connection, bool started)
{
    const std::lock_guard lock(mutex_);
    if (!started) {
        arrivals_.erase(connection);
        return;
    }
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    arrivals_[connection] = {Clock::now(), info ? info->connect_fd : -1, false};
}

void HttpSide::markRead(MHD_Connection* connection)
{
    const std::lock_guard lock(mutex_);
    if (const auto arrival = arrivals_.find(connection); arrival != arrivals_.end())
        arrival->second.requestRead = true;
}

// A client gets one deadline for its whole request, however it trickles: its
// connection is shut down, and the polling thread then closes it. The entry
// leaves the table (under the same lock) before the descriptor is closed.
void HttpSide::closeSlowRequests(Clock::time_point now)
{
    const auto late = now - limits_.requestDeadline;
    for (auto& [connection, arrival] : arrivals_)
        if (!arrival.requestRead && arrival.at < late && arrival.fd != -1) {
            shutdown(arrival.fd, SHUT_RDWR);
            arrival.fd = -1;
        }
}

// Each lookup under way shows what it has come to a few times a second,
// without the lock: a page's progress takes locks of its own.
void HttpSide::sweep()
{
    std::unique_lock lock(mutex_);
    while (!stopSweeping_.wait_for(lock, sweepEvery, [this] { return stopping_; })) {
        closeSlowRequests(Clock::now());
        const std::vector<std::weak_ptr<GrowingPage>> pages = growingPages_;
        lock.unlock();
        for (const std::weak_ptr<GrowingPage>& weak : pages)
            if (const std::shared_ptr<GrowingPage> page = weak.lock())
                page->tell(Clock::now());
        lock.lock();
    }
}

} // namespace setezor::gateway
