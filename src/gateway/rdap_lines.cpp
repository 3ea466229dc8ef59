/*
 * Renders a parsed RDAP answer as indented Russian text. domainLines() walks the domain object in
 * a fixed order and errorLines() does the same for an error answer; both append to one string
 * through small helpers. Type checks before each loop and the dropping of empty values let an
 * incomplete answer yield fewer lines instead of an error. Contacts and the registrar are both
 * read from jCards through cardProperties().
 */
#include "rdap_lines.h"

#include "rdap_json.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace setezor::gateway {

namespace {

using nlohmann::json;

// The strings of an array, left to right, leaving out what is not a string.
std::vector<std::string> textsOf(const json& array)
{
    std::vector<std::string> texts;
    if (array.is_array())
        for (const json& item : array)
            if (item.is_string())
                texts.push_back(item.get<std::string>());
    return texts;
}

// Empty parts are skipped together with their separator: "A", "", "RU", "" joined with "; " gives
// "A; RU".
std::string joined(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string line;
    for (const std::string& part : parts) {
        if (part.empty())
            continue;
        if (!line.empty())
            line += separator;
        line += part;
    }
    return line;
}

std::string_view eventLabel(std::string_view action)
{
    if (action == "registration") return "Зарегистрирован";
    if (action == "expiration") return "Истекает";
    if (action == "last changed") return "Изменён";
    if (action == "transfer") return "Передан";
    if (action == "last update of RDAP database") return "Сведения обновлены";
    // An unknown action is shown as the service wrote it. The view then points into the caller's
    // string, which must outlive its use; domainLines() uses it within the same expression.
    return action;
}

std::string_view roleLabel(std::string_view role)
{
    if (role == "registrant") return "Владелец";
    if (role == "registrar") return "Регистратор";
    if (role == "administrative") return "Администратор";
    if (role == "technical") return "Технический контакт";
    if (role == "abuse") return "Жалобы";
    if (role == "billing") return "Оплата";
    if (role == "reseller") return "Реселлер";
    return role;
}

// One property of a jCard: ["name", {params}, "type", value...].
struct CardProperty {
    std::string name;
    // Both pointers lead into the parsed answer, which must stay alive and unchanged while the
    // properties are in use.
    const json* params;
    const json* value;
};

std::vector<CardProperty> cardProperties(const json& entity)
{
    std::vector<CardProperty> properties;
    const json& card = member(entity, "vcardArray");
    // The properties are the second element of vcardArray, after the "vcard" tag. A property with
    // fewer than four elements has no value and is skipped; of several values only the first is
    // kept.
    if (!card.is_array() || card.size() < 2 || !card[1].is_array())
        return properties;
    for (const json& property : card[1])
        if (property.is_array() && property.size() >= 4 && property[0].is_string())
            properties.push_back({property[0].get<std::string>(), &property[1], &property[3]});
    return properties;
}

// A structured value (an "org" or "adr") flattened to its non-empty texts.
std::string flatText(const json& value)
{
    if (!value.is_array())
        return textOf(value);
    // Recursion flattens nested lists: ["", ["Unit 1", "Floor 2"], "Main St"] becomes "Unit 1
    // Floor 2 Main St".
    std::vector<std::string> parts;
    for (const json& part : value)
        parts.push_back(part.is_array() ? flatText(part) : textOf(part));
    return joined(parts, " ");
}

// Name, organisation, country and e-mail, as the entity's jCard gives them.
std::string contactLine(const json& entity)
{
    std::string name, organisation, country, email;
    // The first property that gives non-empty text wins for each field, so an empty "fn" does not
    // block a later one.
    for (const CardProperty& property : cardProperties(entity)) {
        if (property.name == "fn" && name.empty())
            name = textOf(*property.value);
        else if (property.name == "org" && organisation.empty())
            organisation = flatText(*property.value);
        else if (property.name == "email" && email.empty())
            email = textOf(*property.value);
        else if (property.name == "adr" && country.empty()) {
            // The country code (RFC 8605), else the address's last part, the country name.
            country = textOf(member(*property.params, "cc"));
            // An address value has seven parts and the country name is the last, at index 6; a
            // shorter list is not indexed.
            if (country.empty() && property.value->is_array() && property.value->size() >= 7)
                country = flatText((*property.value)[6]);
        }
    }
    return joined({name, organisation, country, email}, "; ");
}

std::string rolesOf(const json& entity)
{
    std::vector<std::string> roles;
    for (const std::string& role : textsOf(member(entity, "roles")))
        roles.emplace_back(roleLabel(role));
    // An entity without roles still needs a label in front of its contact line.
    return roles.empty() ? "Контакт" : joined(roles, ", ");
}

// Each entity, and the entities inside it, as "  Role: contact" lines.
void addContacts(std::string& out, const json& entities, const std::string& within, int depth)
{
    // Depths 0 to 3 are printed, so four levels of entities at most; deeper ones are dropped,
    // which also bounds the recursion.
    if (!entities.is_array() || depth > 3)
        return;
    for (const json& entity : entities) {
        // The label carries the parents' roles: an abuse contact inside the registrar reads
        // "Жалобы (Регистратор)".
        const std::string roles = rolesOf(entity) + within;
        if (const std::string contact = contactLine(entity); !contact.empty())
            out += "  " + roles + ": " + contact + "\n";
        // Done even when the entity itself gave no line, so contacts inside a nameless entity are
        // still listed.
        addContacts(out, member(entity, "entities"), " (" + roles + ")", depth + 1);
    }
}

std::string registrarLine(const json& entities)
{
    if (!entities.is_array())
        return {};
    for (const json& entity : entities) {
        const auto roles = textsOf(member(entity, "roles"));
        // Compares the raw role, not its Russian label. Only the entities passed in are searched,
        // not those nested in them.
        if (std::find(roles.begin(), roles.end(), "registrar") == roles.end())
            continue;
        std::string name;
        // Whichever of "fn" and "org" first gives non-empty text becomes the name.
        for (const CardProperty& property : cardProperties(entity))
            if ((property.name == "fn" || property.name == "org") && name.empty())
                name = flatText(*property.value);
        const json& ids = member(entity, "publicIds");
        if (ids.is_array())
            for (const json& id : ids)
                if (textOf(member(id, "type")) == "IANA Registrar ID")
                    name += " (IANA ID " + textOf(member(id, "identifier")) + ")";
        // Returns for the first registrar found, even with an empty result; later ones are not
        // tried.
        return name;
    }
    return {};
}

// Notices or remarks: each title, then its description lines, indented.
void addNotes(std::string& out, const json& notes)
{
    if (!notes.is_array())
        return;
    for (const json& note : notes) {
        if (const std::string title = textOf(member(note, "title")); !title.empty())
            out += "  " + title + "\n";
        for (const std::string& line : textsOf(member(note, "description")))
            out += "    " + line + "\n";
    }
}

void addLine(std::string& out, std::string_view label, const std::string& value)
{
    // An empty value leaves no line at all, which is how domainLines() can pass on fields without
    // testing them first.
    if (!value.empty())
        out.append(label).append(": ").append(value).append("\n");
}

} // namespace

std::string domainLines(const json& answer)
{
    std::string out;
    const std::string ldhName = textOf(member(answer, "ldhName"));
    const std::string unicodeName = textOf(member(answer, "unicodeName"));
    addLine(out, "Домен", ldhName);
    // Shown only when it adds something: "пример.рф" beside "xn--e1afmkfd.xn--p1ai", but not a
    // plain ASCII name twice.
    if (unicodeName != ldhName)
        addLine(out, "В Юникоде", unicodeName);
    addLine(out, "Состояние", joined(textsOf(member(answer, "status")), ", "));
    addLine(out, "Регистратор", registrarLine(member(answer, "entities")));
    if (const json& events = member(answer, "events"); events.is_array())
        for (const json& event : events)
            addLine(out, eventLabel(textOf(member(event, "eventAction"))), textOf(member(event, "eventDate")));
    // The empty list is tested here because the heading is written before the loop.
    if (const json& servers = member(answer, "nameservers"); servers.is_array() && !servers.empty()) {
        out += "Серверы имён:\n";
        for (const json& server : servers)
            out += "  " + textOf(member(server, "ldhName")) + "\n";
    }
    // Without a boolean flag there is no DNSSEC line, so an unknown state is not reported as
    // unsigned.
    if (const json& signedFlag = member(member(answer, "secureDNS"), "delegationSigned"); signedFlag.is_boolean())
        addLine(out, "DNSSEC", signedFlag.get<bool>() ? "подписан" : "не подписан");
    // Collected apart, so that the heading appears only when at least one contact gave a line; the
    // notes below work the same way.
    std::string contacts;
    addContacts(contacts, member(answer, "entities"), {}, 0);
    if (!contacts.empty())
        out += "Контакты:\n" + contacts;
    std::string notes;
    addNotes(notes, member(answer, "remarks"));
    addNotes(notes, member(answer, "notices"));
    if (!notes.empty())
        out += "Примечания:\n" + notes;
    return out;
}

std::string errorLines(const json& answer)
{
    std::string out;
    addLine(out, "Код ошибки", textOf(member(answer, "errorCode")));
    addLine(out, "Ошибка", textOf(member(answer, "title")));
    // Description lines are written even when the code and title are absent; with none of the
    // three the result is empty.
    for (const std::string& line : textsOf(member(answer, "description")))
        out += "  " + line + "\n";
    return out;
}

} // namespace setezor::gateway
