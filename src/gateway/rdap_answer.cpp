#include "rdap_answer.h"

#include "rdap_json.h"
#include "rdap_lines.h"

namespace setezor::gateway {

namespace {

using nlohmann::json;

std::optional<std::string> relatedLinkIn(const json& answer)
{
    const auto links = answer.find("links");
    if (links == answer.end() || !links->is_array())
        return std::nullopt;
    for (const json& link : *links) {
        if (!link.is_object())
            continue;
        const auto rel = link.find("rel");
        const auto type = link.find("type");
        const auto href = link.find("href");
        if (rel != link.end() && *rel == "related" && type != link.end() && *type == "application/rdap+json"
            && href != link.end() && href->is_string())
            return href->get<std::string>();
    }
    return std::nullopt;
}

RdapReading readDomain(std::string_view body)
{
    RdapReading reading;
    json answer;
    try {
        answer = parseBoundedJson(body);
    } catch (const RdapFormatError& error) {
        reading.reason = std::string("ответ службы не разобран: ") + error.what();
        return reading;
    }
    if (!answer.is_object() || answer.value("objectClassName", json()) != "domain") {
        reading.reason = "служба ответила не сведениями о домене";
        return reading;
    }
    reading.registration = Registration::Taken;
    reading.text = domainLines(answer);
    reading.relatedLink = relatedLinkIn(answer);
    return reading;
}

} // namespace

RdapReading readRdapAnswer(long status, std::string_view body, bool whole)
{
    RdapReading reading;
    if (!whole) {
        reading.reason = "ответ службы оборван или длиннее предела и не разобран";
        return reading;
    }
    if (status == 200)
        return readDomain(body);
    if (status == 404)
        reading.registration = Registration::Free;
    else if (status == 429)
        reading.registration = Registration::Refused;
    else
        reading.reason = "служба ответила кодом " + std::to_string(status);
    // The body of an error answer only explains it, and may be empty.
    if (!body.empty()) {
        try {
            reading.text = errorLines(parseBoundedJson(body));
        } catch (const RdapFormatError& error) {
            reading.text = std::string("Пояснение службы не разобрано: ") + error.what() + "\n";
        }
    }
    return reading;
}

} // namespace setezor::gateway
