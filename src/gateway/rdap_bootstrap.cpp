#include "rdap_bootstrap.h"

#include "rdap_json.h"
#include "text/ascii.h"

namespace setezor::gateway {

std::optional<std::string> RdapBootstrap::serviceFor(std::string_view domain) const
{
    // Drop one label at a time from the left: the first hit has the most labels.
    for (std::string_view rest = domain;;) {
        if (const auto found = services.find(rest); found != services.end())
            return found->second;
        const auto dot = rest.find('.');
        if (dot == std::string_view::npos)
            return std::nullopt;
        rest.remove_prefix(dot + 1);
    }
}

RdapBootstrap parseRdapBootstrap(std::string_view json)
{
    const nlohmann::json document = parseBoundedJson(json);
    if (!document.is_object() || !document.contains("services") || !document["services"].is_array())
        throw RdapFormatError("в списке служб RDAP нет раздела services");
    RdapBootstrap bootstrap;
    if (const auto publication = document.find("publication"); publication != document.end() && publication->is_string())
        bootstrap.publication = publication->get<std::string>();
    for (const auto& service : document["services"]) {
        if (!service.is_array() || service.size() < 2 || !service[0].is_array() || !service[1].is_array())
            throw RdapFormatError("в списке служб RDAP запись не вида [[зоны], [адреса]]");
        std::optional<std::string> base;
        for (const auto& url : service[1]) {
            if (url.is_string() && startsWithIgnoringCase(url.get<std::string>(), "https://")) {
                base = url.get<std::string>();
                break;
            }
        }
        if (!base)
            continue;
        if (base->back() != '/')
            *base += '/';
        for (const auto& label : service[0]) {
            if (!label.is_string())
                continue;
            std::string extension = toAsciiLower(label.get<std::string>());
            if (!extension.empty() && extension.back() == '.')
                extension.pop_back();
            bootstrap.services.emplace(std::move(extension), *base);
        }
    }
    return bootstrap;
}

} // namespace setezor::gateway
