// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/names/zone_rules.h"

#include "gateway/names/domain_name.h"

#include <gtest/gtest.h>

#include <string>

namespace setezor::gateway {
namespace {

const std::string latinOnly = " — только латинские буквы, цифры и дефис";
const std::string latinWithMarks =
    " — только латинские буквы (и буквы с надстрочными знаками из списка регистратуры), цифры и дефис";
const std::string russianOnly = " — только русские буквы, цифры и дефис";
const std::string oneScript = " — латинские или русские буквы, не вперемешку, цифры и дефис";
const std::string oneLabel = " регистрируются только имена из одной части перед зоной, без точек";

struct Case {
    std::string typed;  // the name as the user types it
    std::string zone;   // as the user types it
    std::string reason; // after "в зоне <zone>"; empty where the registry is asked
    const char* rule;   // the rule the row stands for
};

// Each zone's published rule at its edges. Empty reasons are names the
// zone registers as far as its rules tell.
const Case cases[] = {
    {"почта", "ru", latinOnly, "cctld.ru, правила .RU/.РФ: в .RU латиница, цифры, дефис"},
    {"pochta", "ru", "", "cctld.ru: латиница в .RU"},
    {"a", "ru", " имя не короче 2 знаков", "cctld.ru: от 2 знаков"},
    {"ya", "ru", "", "cctld.ru: от 2 знаков"},
    {"mail.yandex", "ru", oneLabel, "cctld.ru: второй уровень под .RU"},
    {"пример", "рф", "", "cctld.ru: в .РФ буквы русского алфавита"},
    {"example", "рф", russianOnly, "cctld.ru: в .РФ без латиницы"},
    {"примерexample", "рф", russianOnly, "cctld.ru: в .РФ без латиницы"},
    {"я", "рф", " имя не короче 2 знаков", "cctld.ru: от 2 знаков"},
    {"почта", "su", "", "fid.su: кириллица в .SU"},
    {"mail", "su", "", "fid.su: латиница в .SU"},
    {"почтаmail", "su", oneScript, "fid.su: одна письменность в имени"},
    {"müller", "su", oneScript, "fid.su: латиница без надстрочных знаков"},
    {"почта", "com.ru", latinOnly, "faitid.org: латиница в COM.RU"},
    {"shop", "com.ru", "", "faitid.org: третий уровень под COM.RU"},
    {"a.shop", "com.ru", oneLabel, "faitid.org: третий уровень под COM.RU"},
    {"почта", "msk.ru", latinOnly, "faitid.org: латиница в MSK.RU"},
    {"почта", "spb.ru", latinOnly, "faitid.org: латиница в SPB.RU"},
    {"почта", "pp.ru", latinOnly, "nic.ru, Регламент 1/15: латиница"},
    {"ivanov", "pp.ru", "", "nic.ru, Регламент 1/15"},
    {"почта", "org.ru", latinOnly, "nic.ru, Регламент 1/15: латиница"},
    {"почта", "net.ru", latinOnly, "nic.ru, Регламент 1/15: латиница"},
    {"почта", "com", "", "Verisign: IDN в .com"},
    {"x", "com", "", "Verisign: имя из одного знака решает регистратура"},
    {"почта", "net", "", "Verisign: IDN в .net"},
    {"почта", "cc", "", "Verisign: IDN в .cc"},
    {"почта", "org", "", "PIR: таблицы IDN у IANA"},
    {"почта", "info", "", "Identity Digital: таблицы IDN у IANA"},
    {"почта", "biz", "", "GoDaddy Registry: таблицы IDN у IANA"},
    {"почта", "edu", latinOnly, "EDUCAUSE, .edu Policy: без IDN"},
    {"müller", "edu", latinOnly, "EDUCAUSE, .edu Policy: без IDN"},
    {"müller", "at", "", "nic.at: знаки IDN"},
    {"почта", "at", latinWithMarks, "nic.at: знаки IDN латиницы"},
    {"québec", "ca", "", "CIRA: французские буквы"},
    {"почта", "ca", latinWithMarks, "CIRA: французские буквы"},
    {"müller", "de", "", "DENIC: список знаков IDN"},
    {"x", "de", "", "DENIC: имена из одного знака"},
    {"почта", "de", latinWithMarks, "DENIC: список знаков IDN"},
    {"почта", "cx", "", "CoCCA: IDN"},
    {"élysée", "fr", "", "AFNIC: французские буквы"},
    {"почта", "fr", latinWithMarks, "AFNIC: французские буквы"},
    {"שלום", "co.il", "", "ISOC-IL: иврит"},
    {"þing", "is", "", "ISNIC: исландские буквы"},
    {"почта", "is", latinWithMarks, "ISNIC: исландские буквы"},
    {"città", "it", "", "Registro .it: знаки латиницы IDN"},
    {"почта", "it", latinWithMarks, "Registro .it: знаки латиницы IDN"},
    {"šiauliai", "lt", "", "DOMREG: литовские буквы"},
    {"почта", "lt", latinWithMarks, "DOMREG: литовские буквы"},
    {"почта", "nu", "", "Internetstiftelsen: IDN в .nu"},
    {"x", "no", " имя не короче 2 знаков", "Norid: не короче 2 знаков"},
    {"blåbær", "no", "", "Norid: норвежские и саамские буквы"},
    {"почта", "no", latinWithMarks, "Norid: норвежские и саамские буквы"},
    {"почта", "pl", "", "NASK: таблицы IDN, кириллица среди них"},
    {"açores", "pt", "", "DNS.PT: португальские буквы"},
    {"почта", "pt", latinWithMarks, "DNS.PT: португальские буквы"},
    {"räksmörgås", "se", "", "Internetstiftelsen: шведские буквы"},
    {"почта", "se", latinWithMarks, "Internetstiftelsen: шведские буквы"},
    {"почта", "st", "", "Tecnisys: IDN"},
    {"почта", "to", "", "Tonic: IDN"},
    {"почта", "sh", "", "Identity Digital: IDN"},
    {"почта", "kz", "", "KazNIC: кириллица"},
    {"müller", "co.uk", latinOnly, "Nominet: без IDN"},
    {"shop", "co.uk", "", "Nominet: третий уровень под CO.UK"},
    {"a.shop", "co.uk", oneLabel, "Nominet: третий уровень под CO.UK"},
};

TEST(ZoneRules, EachZoneAtTheEdgesOfItsRule)
{
    for (const Case& c : cases) {
        const auto reason = whyNotRegistrable(asciiDomainName(c.typed), asciiDomainName(c.zone), c.zone);
        const std::string expected = c.reason.empty() ? "" : "в зоне " + c.zone + c.reason;
        EXPECT_EQ(reason.value_or(""), expected) << c.typed << "." << c.zone << " (" << c.rule << ")";
    }
}

// The general rules of host names are the name's own (asciiDomainName);
// a zone the table does not know leaves the rest to its registry.
TEST(ZoneRules, AZoneTheTableDoesNotKnowIsLeftToItsRegistry)
{
    for (const std::string& name : {std::string("a"), std::string("a.shop"), std::string(63, 'a'), asciiDomainName("почта")})
        EXPECT_EQ(whyNotRegistrable(name, "museum", "museum"), std::nullopt) << name;
}

} // namespace
} // namespace setezor::gateway
