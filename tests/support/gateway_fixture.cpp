// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway_fixture.h"

#include "loopback_server.h"
#include "test_sockets.h"

#include "forms/progress_line.h"
#include "gateway/page/answer_page.h"
#include "gateway/names/calendar_date.h"
#include "gateway/serving/listening_socket.h"
#include "system/socket_address.h"
#include "text/code_pages.h"

#include <algorithm>
#include <sys/socket.h>
#include <unistd.h>

namespace setezor::testing {

gateway::RdapSetup offlineRdap()
{
    gateway::RdapSetup rdap;
    for (gateway::RdapDirectorySettings* list : {&rdap.domains, &rdap.ipv4, &rdap.ipv6, &rdap.asNumbers})
        list->bootstrapUrl.clear();
    return rdap;
}

gateway::RdapSetup withoutRdap()
{
    gateway::RdapSetup rdap = offlineRdap();
    rdap.domains.snapshot = R"({"services": []})";
    // The lists of addresses and AS numbers still say which registry holds
    // what; the registries' RDAP services refuse, on loopback.
    const std::uint16_t refusing = closedPort();
    for (const char* host : {"rdap.db.ripe.net", "rdap.arin.net", "rdap.apnic.net", "rdap.lacnic.net", "rdap.afrinic.net"})
        rdap.routes.hosts[host] = refusing;
    rdap.routes.allowedLoopbackPorts.insert(refusing);
    return rdap;
}

gateway::RdapSetup withoutIanaLists()
{
    gateway::RdapSetup rdap = offlineRdap();
    for (gateway::RdapDirectorySettings* list : {&rdap.domains, &rdap.ipv4, &rdap.ipv6, &rdap.asNumbers})
        list->snapshot = R"({"services": []})";
    return rdap;
}

RunningGateway::RunningGateway(gateway::WhoisLimits limits, gateway::HttpLimits httpLimits, gateway::RdapSetup rdap)
    : gateway_([this](std::string_view name) { return addressOf(name); }, limits, std::move(rdap))
{
    UniqueFd socket = gateway::listeningSocket("127.0.0.1", 0);
    port_ = boundAddress(socket.get()).port();
    http_ = std::make_unique<gateway::HttpSide>(gateway_, "127.0.0.1", std::move(socket), httpLimits);
}

void RunningGateway::route(const std::string& serverName, std::uint16_t port)
{
    const std::lock_guard lock(mutex_);
    routes_[serverName] = port;
}

gateway::WhoisAddress RunningGateway::addressOf(std::string_view serverName)
{
    const std::lock_guard lock(mutex_);
    const auto found = routes_.find(std::string(serverName));
    return {"127.0.0.1", found == routes_.end() ? closedPort() : found->second, true};
}

int connectTo(std::uint16_t port)
{
    UniqueFd connection(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const SocketAddress to = *ipSocketAddress("127.0.0.1", port);
    if (!connection.valid() || connect(connection.get(), to.get(), to.size) != 0)
        return -1;
    return connection.release();
}

std::string exchangeWith(std::uint16_t port, const std::string& request)
{
    const int fd = connectTo(port);
    std::string answer;
    if (fd != -1) {
        for (std::size_t sent = 0; sent < request.size();) {
            const ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += static_cast<std::size_t>(n);
        }
        char buffer[65536];
        for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;)
            answer.append(buffer, static_cast<std::size_t>(n));
        close(fd);
    }
    return answer;
}

std::string formPost(const std::string& path, const std::string& body, const std::string& extraHeaders)
{
    return "POST " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n" + extraHeaders
        + "Content-type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size())
        + "\r\n\r\n" + body;
}

int statusOf(const std::string& answer)
{
    const std::size_t space = answer.find(' ');
    return space == std::string::npos ? 0 : std::atoi(answer.c_str() + space + 1);
}

std::string blockOf(const std::string& answer)
{
    const std::size_t open = answer.find("<pre>");
    const std::size_t close = answer.rfind("</pre>");
    if (open == std::string::npos || close == std::string::npos || close < open)
        return {};
    std::string block = answer.substr(open + 5, close - open - 5);
    for (const std::string_view mark : {"<b>", "</b>", "</a>"})
        for (std::size_t at; (at = block.find(mark)) != std::string::npos;)
            block.erase(at, mark.size());
    for (std::size_t at; (at = block.find("<a href=\"")) != std::string::npos;)
        block.erase(at, block.find("\">", at) + 2 - at);
    return block;
}

std::vector<std::string> progressOf(const std::string& answer)
{
    std::vector<std::string> shown;
    for (std::size_t at = answer.find("\r\n\r\n") + 4; at < answer.size();) {
        const std::size_t end = std::min(answer.find('\n', at), answer.size());
        const auto progress = progressIn(std::string_view(answer).substr(at, end - at));
        if (!progress)
            break;
        shown.push_back(blockOf(*progress));
        at = end + 1;
    }
    return shown;
}

namespace {

// A zone's line broken inside a word longer than its room: that room filled
// after the indent, and no space in it.
bool brokenInsideAWord(std::string_view line, std::size_t indent)
{
    std::size_t pos = 0;
    for (std::size_t skipped = 0; skipped < indent && pos < line.size(); ++skipped)
        nextCodePoint(line, pos);
    const std::string_view room = line.substr(pos);
    return characterCount(room) == gateway::viewColumns - indent && room.find(' ') == std::string_view::npos;
}

} // namespace

std::string joinedLines(std::string block)
{
    std::replace(block.begin(), block.end(), '\n', ' ');
    return block;
}

std::string unwrapped(const std::string& block)
{
    std::string joined;
    std::string_view previous;
    for (std::size_t at = 0; at < block.size();) {
        const std::size_t end = std::min(block.find('\n', at), block.size());
        const std::string_view line = std::string_view(block).substr(at, end - at);
        if (line.starts_with("  ") && !joined.empty() && joined.back() == '\n') {
            const std::size_t indent = line.find_first_not_of(' ');
            joined.pop_back();
            joined += brokenInsideAWord(previous, indent) ? "" : " ";
            joined += line.substr(indent);
        } else {
            joined += line;
        }
        if (end < block.size())
            joined += '\n';
        previous = line;
        at = end + 1;
    }
    return joined;
}

std::string daysLeftOf(const std::string& shown)
{
    const auto date = gateway::calendarDateOf(shown, std::chrono::minutes(0));
    if (!date)
        return {};
    std::string words = "(";
    words += gateway::daysLeftWords(*date, gateway::localToday());
    words += ')';
    return words;
}

} // namespace setezor::testing
