/*
 * Turns a service's HTTP status, body and completeness flag into an RdapReading. A 200 gets its
 * verdict from the parsed body, while other statuses are judged by the code alone and the body
 * only supplies explanatory text. RdapFormatError from parsing is caught here and becomes part of
 * the reading.
 */
#include "rdap_answer.h"

#include "rdap_json.h"
#include "rdap_lines.h"

namespace setezor::gateway {

namespace {

using nlohmann::json;

// Takes the first link that passes all three tests, so a "related" link of another media type,
// such as a web page, is passed over.
std::optional<std::string> relatedLinkIn(const json& answer)
{
    const json& links = member(answer, "links");
    if (!links.is_array())
        return std::nullopt;
    for (const json& link : links) {
        const json& href = member(link, "href");
        if (textOf(member(link, "rel")) == "related" && textOf(member(link, "type")) == "application/rdap+json"
            && href.is_string())
            return href.get<std::string>();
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
    if (textOf(member(answer, "objectClassName")) != "domain") {
        reading.reason = "служба ответила не сведениями о домене";
        return reading;
    }
    // Set only once the object is known to be a domain; the early returns above fill in nothing
    // but the reason.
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
    // The verdict is fixed before the body is looked at, so an empty, cut or malformed explanation
    // cannot change it.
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
