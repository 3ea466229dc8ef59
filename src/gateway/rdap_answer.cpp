#include "rdap_answer.h"

#include "rdap_json.h"
#include "rdap_lines.h"

namespace setezor::gateway {

namespace {

using nlohmann::json;

// The string member `key` of `object`, or nothing.
std::optional<std::string_view> stringMember(const json& object, const char* key)
{
    if (!object.is_object())
        return std::nullopt;
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    return std::string_view(found->get_ref<const std::string&>());
}

std::optional<std::string> relatedLinkIn(const json& answer)
{
    const auto links = answer.find("links");
    if (links == answer.end() || !links->is_array())
        return std::nullopt;
    for (const json& link : *links) {
        const auto href = stringMember(link, "href");
        if (stringMember(link, "rel") == "related" && stringMember(link, "type") == "application/rdap+json" && href)
            return std::string(*href);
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
    if (stringMember(answer, "objectClassName") != "domain") {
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
    if (status == 200) {
        if (whole)
            return readDomain(body);
        reading.reason = "ответ службы оборван или длиннее предела и не разобран";
        return reading;
    }
    if (status == 404)
        reading.registration = Registration::Free;
    else if (status == 429)
        reading.registration = Registration::Refused;
    else
        reading.reason = "служба ответила кодом " + std::to_string(status);
    // The body of an error answer only explains it, and may be empty.
    if (body.empty()) {
        reading.text = "Код ответа " + std::to_string(status) + ", без пояснения.\n";
    } else if (!whole) {
        reading.text = "Пояснение службы оборвано.\n";
    } else {
        try {
            reading.text = errorLines(parseBoundedJson(body));
        } catch (const RdapFormatError& error) {
            reading.text = std::string("Пояснение службы не разобрано: ") + error.what() + "\n";
        }
    }
    return reading;
}

} // namespace setezor::gateway
