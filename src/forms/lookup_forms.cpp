// SPDX-License-Identifier: GPL-3.0-or-later
#include "lookup_forms.h"

#include "urlencoded.h"

#include <map>
#include <stdexcept>

namespace setezor {

namespace {

const std::string& field(const std::map<std::string, std::string>& fields, const std::string& name)
{
    const auto found = fields.find(name);
    if (found == fields.end())
        throw std::invalid_argument("В форме нет поля «" + name + "»");
    return found->second;
}

} // namespace

std::optional<LookupForm> formAt(std::string_view path)
{
    if (path == ipLookupPath)
        return LookupForm::IpLookup;
    if (path == domainCheckPath)
        return LookupForm::DomainCheck;
    return std::nullopt;
}

std::string formBody(const IpLookupForm& form)
{
    return "Host=" + encodeFormValue(form.host) + "&Whois=" + encodeFormValue(form.whois);
}

std::string formBody(const DomainCheckForm& form)
{
    return "domain=" + encodeFormValue(form.domain) + "&ext=" + encodeFormValue(form.ext);
}

IpLookupForm ipLookupFormOf(std::string_view body)
{
    const auto fields = decodeFormFields(body);
    return {field(fields, "Host"), field(fields, "Whois")};
}

DomainCheckForm domainCheckFormOf(std::string_view body)
{
    const auto fields = decodeFormFields(body);
    return {field(fields, "domain"), field(fields, "ext")};
}

} // namespace setezor
