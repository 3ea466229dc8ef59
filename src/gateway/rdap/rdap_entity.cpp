// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/rdap/rdap_entity.h"

#include <utility>

namespace setezor::gateway {

namespace {

// RFC 9083's roles (section 10.2.4).
constexpr std::pair<std::string_view, std::string_view> roleLabels[] = {
    {"registrant", "Владелец"},   {"registrar", "Регистратор"}, {"administrative", "Администратор"},
    {"technical", "Технический контакт"}, {"abuse", "Жалобы"}, {"billing", "Оплата"}, {"reseller", "Реселлер"},
    {"noc", "Центр управления сетью"}, {"sponsor", "Спонсор"}, {"proxy", "Посредник"}, {"notifications", "Уведомления"},
};

} // namespace

void appendJoined(std::string& line, std::string_view part, std::string_view separator)
{
    if (part.empty())
        return;
    if (!line.empty())
        line += separator;
    line += part;
}

void addLine(std::string& out, std::string_view label, std::string_view value)
{
    if (!value.empty())
        out.append(label).append(": ").append(value).append("\n");
}

void EntityReading::addRole(const std::string& role)
{
    registrar = registrar || role == "registrar";
    registrant = registrant || role == "registrant";
    abuse = abuse || role == "abuse";
    for (std::size_t i = 0; i < std::size(roleLabels); ++i)
        if (roleLabels[i].first == role) {
            if (labelledRoles & (1U << i))
                return;
            labelledRoles |= 1U << i;
            appendJoined(roles, roleLabels[i].second, ", ");
            return;
        }
    appendJoined(roles, role, ", ");
}

void EntityReading::takeProperty()
{
    if (!property.named)
        return;
    if ((property.name == "fn" || property.name == "org") && registrarName.empty())
        registrarName = property.flat;
    if (property.name == "email") {
        emails.add(property.text);
        if (property.abuseType)
            abuseTypedEmails.add(property.text);
    }
    if (property.name == "kind" && kind.empty())
        kind = property.text;
    if (property.name == "fn" && name.empty())
        name = property.text;
    else if (property.name == "org" && organisation.empty())
        organisation = property.flat;
    else if (property.name == "email" && email.empty())
        email = property.text;
    else if (property.name == "adr" && country.empty())
        country = property.cc.empty() ? property.country : property.cc;
}

std::string EntityReading::lines() const
{
    std::string contact;
    for (const std::string* part : {&name, &organisation, &country, &email})
        appendJoined(contact, *part, "; ");
    if (contact.empty() && nestedLines.empty())
        return {};
    std::string out(2 * (depth + 1), ' ');
    out += roles.empty() ? "Контакт" : roles;
    out += contact.empty() ? ":" : ": " + contact;
    out += '\n';
    return out + nestedLines;
}

} // namespace setezor::gateway
