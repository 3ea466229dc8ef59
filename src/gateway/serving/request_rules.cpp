// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/serving/request_rules.h"

#include "system/socket_address.h"
#include "text/ascii.h"

#include <algorithm>
#include <charconv>

namespace setezor::gateway {

namespace {

const Refusal notForUs{403, "Шлюз отвечает только программе Сетезор на этой машине."};

std::vector<std::string_view> valuesOf(const RequestHead& head, std::string_view name)
{
    std::vector<std::string_view> values;
    for (const auto& [key, value] : head.headers)
        if (equalIgnoringCase(key, name))
            values.push_back(value);
    return values;
}

bool hasHeaderStarting(const RequestHead& head, std::string_view prefix)
{
    return std::any_of(head.headers.begin(), head.headers.end(),
                       [&](const auto& header) { return startsWithIgnoringCase(header.first, prefix); });
}

bool namesUs(std::string_view host, std::string_view listenHost, std::uint16_t port)
{
    const std::string name = bracketedHost(listenHost);
    return host == name || host == name + ":" + std::to_string(port);
}

// A web page's request carries one of these; the window's never does.
bool fromABrowser(const RequestHead& head)
{
    return !valuesOf(head, "Origin").empty() || !valuesOf(head, "Referer").empty() || hasHeaderStarting(head, "Sec-Fetch-");
}

bool isUrlencodedForm(const RequestHead& head)
{
    const auto types = valuesOf(head, "Content-Type");
    if (types.size() != 1)
        return false;
    const std::string_view type = trimSpaces(types.front().substr(0, types.front().find(';')));
    return equalIgnoringCase(type, "application/x-www-form-urlencoded");
}

bool tooLong(const RequestHead& head)
{
    for (const std::string_view length : valuesOf(head, "Content-Length")) {
        std::size_t bytes = 0;
        const auto [end, error] = std::from_chars(length.data(), length.data() + length.size(), bytes);
        if (error != std::errc() || bytes > maxRequestBody)
            return true;
    }
    return false;
}

// A body sent in chunks is read as it comes; one in any other coding could
// not be, and is refused at once rather than waited for.
std::optional<std::string_view> unknownCoding(const RequestHead& head)
{
    for (const std::string_view codings : valuesOf(head, "Transfer-Encoding"))
        if (!equalIgnoringCase(trimSpaces(codings), "chunked"))
            return codings;
    return std::nullopt;
}

} // namespace

std::variant<LookupForm, Refusal> formOf(const RequestHead& head, std::string_view listenHost)
{
    const auto hosts = valuesOf(head, "Host");
    if (hosts.size() != 1 || !namesUs(hosts.front(), listenHost, head.port) || fromABrowser(head))
        return notForUs;
    const std::optional<LookupForm> form = formAt(head.path);
    if (!form)
        return Refusal{404, "Такой страницы у шлюза нет."};
    if (head.method != "POST")
        return Refusal{405, "Форма отправляется методом POST."};
    if (const auto coding = unknownCoding(head))
        return Refusal{501, "Запрос в кодировке передачи «" + std::string(*coding) + "» шлюз не читает."};
    if (!isUrlencodedForm(head))
        return notForUs;
    if (tooLong(head))
        return Refusal{413, "Запрос слишком велик."};
    return *form;
}

} // namespace setezor::gateway
