// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/names/zone_rules.h"

#include "gateway/names/domain_name.h"
#include "text/code_pages.h"

#include <algorithm>
#include <array>

namespace setezor::gateway {

namespace {

// The letters a zone's names may hold, besides digits and the hyphen.
enum class Letters {
    Ascii,           // a to z alone
    Latin,           // the Latin script, its letters with diacritics among them (the registry's IDN table)
    Cyrillic,        // the Cyrillic script alone
    LatinOrCyrillic, // either script, not both in one name
    AnyScript,       // the scripts of the registry's IDN tables: the registry is asked
};

struct ZoneRule {
    std::string_view zone;
    Letters letters;
    std::size_t shortest; // characters of the name as the user reads it
};

// Each row as its registry publishes it, the source beside it. A zone whose
// registry publishes IDN tables of many scripts is AnyScript: only the
// general rules are checked here, and the registry judges the rest.
constexpr std::array<ZoneRule, 35> rules = {{
    // Координационный центр доменов .RU/.РФ, «Правила регистрации доменных имен
    // в доменах .RU и .РФ», https://cctld.ru/files/pdf/docs/rules_ru-rf.pdf:
    // в .RU латинские буквы, цифры и дефис; в .РФ буквы русского алфавита,
    // цифры и дефис, без латиницы; от 2 до 63 знаков.
    {"ru", Letters::Ascii, 2},
    {"xn--p1ai", Letters::Cyrillic, 2},
    // Фонд развития Интернет, «Правила регистрации доменных имён в домене .SU»,
    // https://www.fid.su/projects/su/rules/: латиница или кириллица (IDN), от 2 знаков.
    {"su", Letters::LatinOrCyrillic, 2},
    // FAITID, правила регистрации в COM.RU, MSK.RU, SPB.RU, https://faitid.org/projects:
    // латиница, цифры и дефис.
    {"com.ru", Letters::Ascii, 2},
    {"msk.ru", Letters::Ascii, 2},
    {"spb.ru", Letters::Ascii, 2},
    // RU-CENTER, «Регламент регистрации доменов третьего уровня» (Регламент 1/15),
    // https://nic.ru/help/reglament-115-reglament-registracii-domenov-tret6ego-urovnya_12816.html
    {"pp.ru", Letters::Ascii, 2},
    {"org.ru", Letters::Ascii, 2},
    {"net.ru", Letters::Ascii, 2},
    // Verisign, IDN in many scripts:
    // https://www.verisign.com/en_US/channel-resources/domain-registry-products/idn/
    {"com", Letters::AnyScript, 1},
    {"net", Letters::AnyScript, 1},
    {"cc", Letters::AnyScript, 1},
    // Public Interest Registry, Identity Digital, GoDaddy Registry: their IDN
    // tables at IANA, https://www.iana.org/domains/idn-tables
    {"org", Letters::AnyScript, 1},
    {"info", Letters::AnyScript, 1},
    {"biz", Letters::AnyScript, 1},
    // EDUCAUSE, .edu Policy, https://net.educause.edu/eduPolicy.htm: no IDN.
    {"edu", Letters::Ascii, 1},
    // nic.at, IDN characters: https://www.nic.at/en/good-to-know/domain-names
    {"at", Letters::Latin, 1},
    // CIRA, Domain Name Registration Rules (French characters):
    // https://www.cira.ca/en/resources/documents/domains/
    {"ca", Letters::Latin, 1},
    // DENIC, Domain Guidelines and its list of IDN characters:
    // https://www.denic.de/en/domains/de-domains/
    {"de", Letters::Latin, 1},
    // CoCCA, .cx registration policy: https://www.nic.cx/
    {"cx", Letters::AnyScript, 1},
    // AFNIC, Naming Policy (French letters): https://www.afnic.fr/en/
    {"fr", Letters::Latin, 1},
    // ISOC-IL, .IL Registration Rules (Hebrew too): https://en.isoc.org.il/il-cctld/registration-rules
    {"co.il", Letters::AnyScript, 1},
    // ISNIC, Rules for .is domains (Icelandic letters): https://www.isnic.is/en/domain/rules
    {"is", Letters::Latin, 1},
    // Registro .it, Regulations for the assignment (IDN Latin characters): https://www.nic.it/en/
    {"it", Letters::Latin, 1},
    // DOMREG, .lt Domain Name Regulations (Lithuanian letters): https://www.domreg.lt/en/
    {"lt", Letters::Latin, 1},
    // Internetstiftelsen, .nu registration policy: https://internetstiftelsen.se/en/domains/
    {"nu", Letters::AnyScript, 1},
    // Norid, Domain name policy for .no (Norwegian and Sami letters, at least
    // 2 characters): https://www.norid.no/en/regelverk/navnepolitikk/
    {"no", Letters::Latin, 2},
    // NASK, IDN tables (Latin, Cyrillic, Greek and others): https://dns.pl/en/idn
    {"pl", Letters::AnyScript, 1},
    // DNS.PT, Rules for .pt domain names (Portuguese letters): https://www.dns.pt/en/
    {"pt", Letters::Latin, 1},
    // Internetstiftelsen, .se registration policy (Swedish and the minority
    // languages' letters): https://internetstiftelsen.se/en/domains/
    {"se", Letters::Latin, 1},
    // Tecnisys (.st), Tonic (.to), Identity Digital (.sh), KazNIC (.kz):
    // https://www.nic.st/, https://www.tonic.to/, https://nic.sh/, https://www.nic.kz/rules/
    {"st", Letters::AnyScript, 1},
    {"to", Letters::AnyScript, 1},
    {"sh", Letters::AnyScript, 1},
    {"kz", Letters::AnyScript, 1},
    // Nominet, Rules of registration (no IDN): https://www.nominet.uk/policies/
    {"co.uk", Letters::Ascii, 1},
}};

enum class Script { Digit, Hyphen, Ascii, Latin, Cyrillic, Other };

Script scriptOf(char32_t c)
{
    if (c >= '0' && c <= '9')
        return Script::Digit;
    if (c == '-')
        return Script::Hyphen;
    if (c >= 'a' && c <= 'z')
        return Script::Ascii;
    if ((c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x1E00 && c <= 0x1EFF))
        return Script::Latin;
    if (c >= 0x400 && c <= 0x52F)
        return Script::Cyrillic;
    return Script::Other;
}

std::string_view lettersWords(Letters letters)
{
    switch (letters) {
    case Letters::Ascii: return "только латинские буквы, цифры и дефис";
    case Letters::Latin: return "только латинские буквы (и буквы с надстрочными знаками из списка регистратуры), цифры и дефис";
    case Letters::Cyrillic: return "только русские буквы, цифры и дефис";
    case Letters::LatinOrCyrillic: return "латинские или русские буквы, не вперемешку, цифры и дефис";
    case Letters::AnyScript: break;
    }
    return {};
}

bool allowed(Letters letters, bool ascii, bool latin, bool cyrillic, bool other)
{
    switch (letters) {
    case Letters::Ascii: return !latin && !cyrillic && !other;
    case Letters::Latin: return !cyrillic && !other;
    case Letters::Cyrillic: return !ascii && !latin && !other;
    case Letters::LatinOrCyrillic: return !other && !(cyrillic && (ascii || latin)) && !latin;
    case Letters::AnyScript: break;
    }
    return true;
}

} // namespace

std::optional<std::string> whyNotRegistrable(std::string_view name, std::string_view zone, std::string_view shownZone)
{
    const auto rule = std::find_if(rules.begin(), rules.end(), [&](const ZoneRule& row) { return row.zone == zone; });
    if (rule == rules.end())
        return std::nullopt;
    const std::string zoneName(shownZone);
    if (name.find('.') != std::string_view::npos)
        return "в зоне " + zoneName + " регистрируются только имена из одной части перед зоной, без точек";
    const std::string letters = unicodeDomainName(name);
    bool ascii = false, latin = false, cyrillic = false, other = false;
    std::size_t characters = 0;
    for (std::size_t at = 0; at < letters.size(); ++characters) {
        const Script script = scriptOf(nextCodePoint(letters, at));
        ascii = ascii || script == Script::Ascii;
        latin = latin || script == Script::Latin;
        cyrillic = cyrillic || script == Script::Cyrillic;
        other = other || script == Script::Other;
    }
    if (!allowed(rule->letters, ascii, latin, cyrillic, other))
        return "в зоне " + zoneName + " — " + std::string(lettersWords(rule->letters));
    if (characters < rule->shortest)
        return "в зоне " + zoneName + " имя не короче " + std::to_string(rule->shortest) + " знаков";
    return std::nullopt;
}

} // namespace setezor::gateway
