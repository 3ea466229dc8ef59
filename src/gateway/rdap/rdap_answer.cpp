// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/rdap/rdap_answer.h"

#include "gateway/rdap/rdap_reader.h"
#include "text/ascii.h"

namespace setezor::gateway {

namespace {

RdapReading readDomain(std::string_view body)
{
    RdapReading reading;
    RdapDocument document;
    try {
        document = readRdapDocument(body);
    } catch (const RdapFormatError& error) {
        reading.reason = std::string("ответ службы не разобран: ") + error.what();
        return reading;
    }
    if (document.objectClassName != "domain") {
        reading.reason = "служба ответила не сведениями о домене";
        return reading;
    }
    reading.registration = Registration::Taken;
    reading.domain = std::move(document.ldhName);
    reading.facts = clippedFacts(document.expiry, document.registrar);
    reading.text = std::move(document.lines);
    reading.relatedLink = std::move(document.relatedLink);
    for (const std::string& status : document.statuses)
        if (auto state = stateOfStatus(status); state && state->registration == Registration::Taken && !reading.state) {
            state->line = "status: " + status;
            reading.state = std::move(state);
        }
    return reading;
}

// An error answer's body only explains it, and may be empty: a 404 then
// says only that there is no such record, which is no fault.
std::string errorText(long status, std::string_view body, bool whole)
{
    if (body.empty() && status == 404)
        return "Такой записи у службы нет (код ответа 404).\n";
    if (body.empty())
        return "Код ответа " + std::to_string(status) + ", служба его не пояснила.\n";
    if (!whole)
        return "Пояснение службы оборвано.\n";
    try {
        return readRdapDocument(body).errorLines;
    } catch (const RdapFormatError& error) {
        return std::string("Пояснение службы не разобрано: ") + error.what() + "\n";
    }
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
        reading.reason = statusText(status);
    reading.text = errorText(status, body, whole);
    return reading;
}

RdapNetworkReading readRdapNetwork(long status, std::string_view body, bool whole)
{
    RdapNetworkReading reading;
    if (status != 200) {
        reading.reason = status == 404 ? "служба не знает такой сети" : statusText(status);
        reading.text = errorText(status, body, whole);
        return reading;
    }
    if (!whole) {
        reading.reason = "ответ службы оборван или длиннее предела и не разобран";
        return reading;
    }
    try {
        RdapDocument document = readRdapDocument(body);
        if (document.objectClassName != "ip network" && document.objectClassName != "autnum") {
            reading.reason = "служба ответила не сведениями о сети";
            return reading;
        }
        reading.text = std::move(document.lines);
        reading.network = std::move(document.network);
        if (!reading.network)
            reading.reason = "в ответе службы не названы границы сети";
    } catch (const RdapFormatError& error) {
        reading.reason = std::string("ответ службы не разобран: ") + error.what();
    }
    return reading;
}

std::string statusText(long status)
{
    return "служба ответила кодом " + std::to_string(status);
}

} // namespace setezor::gateway
