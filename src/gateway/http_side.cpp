/*
 * Puts the whois gateway behind an HTTP server. An accepted connection is wrapped in a
 * BoundedStream, checked for where it comes from, and routed by path and method. A posted form is
 * decoded and passed to the matching lookup of the gateway, whose page and status become the
 * response. Failures are turned into short Russian pages by way of showMessage. The listening
 * socket is opened by the caller and handed to serveOn, after the constructor has set up limits
 * and routes.
 */
#include "http_side.h"

#include "answer_page.h"
#include "bounded_stream.h"
#include "form_fields.h"

#include <sys/socket.h>
#include <unistd.h>

namespace setezor::gateway {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* htmlType = "text/html; charset=utf-8";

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
    // The server takes ownership of the pool. Its size bounds how many connections are handled at
    // once; further ones wait in its queue.
    new_task_queue = [] { return new httplib::ThreadPool(maxLookupsAtOnce); };
    set_payload_max_length(maxRequestBody);
    // One request per connection, as process_and_close_socket handles a single request and then
    // closes.
    set_keep_alive_max_count(1);
    set_read_timeout(readPatience);

    set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        // Noted before the check, so a refused request also counts as the last one.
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
    // The library calls this for error statuses set by the handlers above too. A response that
    // already has a body keeps it, or the 403, 405 and 502 messages would be replaced by the
    // general ones.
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

// Both forms share this path; `lookup` says which method of the gateway to call.
void HttpSide::answerForm(const httplib::Request& request, httplib::Response& response,
                          Page (WhoisGateway::*lookup)(const std::map<std::string, std::string>&))
{
    try {
        // Decoding happens inside the try, so a malformed escape is answered with 400 just like
        // input that the lookup itself rejects. A WhoisFailure becomes 502, as the fault then lies
        // with the server asked.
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
    // Takes the place of the library's own bind, so the socket must already be bound. The call
    // below then blocks until the server stops.
    svr_sock_ = listeningSocket;
    return listen_after_bind();
}

bool HttpSide::process_and_close_socket(socket_t sock)
{
    BoundedStream stream(sock);
    bool closed = false;
    // The `true` asks for the connection to be closed after this response, which the lines below
    // then do.
    const bool answered = process_request(stream, true, closed, [](httplib::Request&) {});
    shutdown(sock, SHUT_RDWR);
    // BoundedStream merely borrows the descriptor and has no destructor to close it, so leaving
    // this out would leak one for each connection.
    close(sock);
    return answered;
}

} // namespace setezor::gateway
