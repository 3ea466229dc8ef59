// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/lookups/verdict.h"
#include "gateway/whois/named_domain.h"
#include "gateway/whois/whois_servers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

// The verdict on real registry answers (tests/gateway/registry_answers, with
// their sources in SOURCES.md there): a free or taken name only where the
// registry said so, and no verdict where it declined to answer.

namespace setezor::gateway {
namespace {

std::string registryAnswer(const std::string& file)
{
    std::ifstream in(std::string(REGISTRY_ANSWERS_DIR) + "/" + file, std::ios::binary);
    EXPECT_TRUE(in) << file;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(RegistryAnswers, VerdictOnlyWhereTheRegistryGaveOne)
{
    using enum Registration;
    const struct {
        const char* extension;
        const char* file;
        Registration registration;
    } cases[] = {
        {"ru", "ru_free.txt", Free},
        {"ru", "ru_taken_google.ru.txt", Taken},
        {"su", "su_free.txt", Free},
        {"su", "su_taken_google.su.txt", Taken},
        {"xn--p1ai", "xn--p1ai_free.txt", Free},
        {"com", "com_free.txt", Free},
        {"com", "com_taken_google.com.txt", Taken},
        {"net", "net_free.txt", Free},
        {"net", "net_taken_google.net.txt", Taken},
        {"org", "org_free.txt", Free},
        {"org", "org_taken_google.org.txt", Taken},
        {"org", "org_throttled.txt", Refused},
        {"biz", "biz_free.txt", Free},
        {"biz", "biz_taken_google.biz.txt", Taken},
        {"edu", "edu_free.txt", Free},
        {"edu", "edu_taken_rutgers.edu.txt", Taken},
        {"at", "at_free.txt", Free},
        {"at", "at_taken_0wnz.at.txt", Taken},
        {"ca", "ca_free.txt", Free},
        {"ca", "ca_taken_google.ca.txt", Taken},
        {"cc", "cc_free.txt", Free},
        {"cc", "cc_taken_google.cc.txt", Taken},
        {"de", "de_free.txt", Free},
        {"de", "de_taken_google.de.txt", Taken},
        {"de", "de_throttled.txt", Refused},
        {"cx", "cx_free.txt", Free},
        {"cx", "cx_taken_git.cx.txt", Taken},
        {"fr", "fr_free.txt", Free},
        {"fr", "fr_taken_behotel.fr.txt", Taken},
        // AFNIC's throttled answer also says it found nothing.
        {"fr", "fr_throttled_google.fr.txt", Refused},
        {"is", "is_free.txt", Free},
        {"is", "is_taken_google.is.txt", Taken},
        {"it", "it_free.txt", Free},
        {"it", "it_taken_google.it.txt", Taken},
        {"lt", "lt_free.txt", Free},
        {"lt", "lt_taken_google.lt.txt", Taken},
        {"nu", "nu_free.txt", Free},
        {"nu", "nu_taken_nic.nu.txt", Taken},
        {"no", "no_free.txt", Free},
        {"no", "no_taken_google.no.txt", Taken},
        {"pl", "pl_free.txt", Free},
        {"pl", "pl_taken_google.pl.txt", Taken},
        {"pt", "pt_free.txt", Free},
        {"pt", "pt_taken_google.pt.txt", Taken},
        {"se", "se_free.txt", Free},
        {"se", "se_taken_google.se.txt", Taken},
        {"st", "st_free.txt", Free},
        {"st", "st_taken_google.st.txt", Taken},
        // Its terms of use speak of throttling in every answer.
        {"sh", "sh_free.txt", Free},
        {"sh", "sh_free_2014.txt", Free},
        {"sh", "sh_taken_google.sh_2014.txt", Taken},
        {"co.il", "il_free.txt", Free},
        {"co.il", "il_taken_isoc.org.il.txt", Taken},
        {"kz", "kz_taken_google.kz.txt", Taken},
        {"kz", "kz_taken_ps.kz.txt", Taken},
        {"kz", "kz_taken_yandex.kz.txt", Taken},
        // FAITID's regional zones, in ICANN's layout.
        {"spb.ru", "flexireg_free.txt", Free},
        {"spb.ru", "flexireg_taken_zagrebskiy.spb.ru.txt", Taken},
        {"msk.ru", "flexireg_free.txt", Free},
        {"com.ru", "flexireg_taken_zagrebskiy.spb.ru.txt", Taken},
        // RIPN's limits, whichever of the Russian registries says them.
        {"ru", "ripn_rate_limited.txt", Refused},
        {"net.ru", "ripn_not_allowed.txt", Refused},
        {"pl", "pl_throttled.txt", Refused},
        // The wording of the .to server that is gone says nothing to its successor.
        {"to", "to_free_old_server.txt", Unknown},
        {"co.uk", "uk_free.txt", Free},
        {"co.uk", "uk_taken_google.co.uk.txt", Taken},
        {"co.uk", "uk_throttled.txt", Refused},
        {"ru", "ripe_access_denied.txt", Refused},
    };
    for (const auto& c : cases) {
        const WhoisServer* server = serverForExtension(c.extension);
        ASSERT_NE(server, nullptr) << c.extension;
        EXPECT_EQ(registrationIn(*server, registryAnswer(c.file)), c.registration) << c.file;
    }
}

// The registries' own words for names no one can register, and a grace
// period's; no free or taken answer of the folder holds any.
TEST(RegistryAnswers, TheRegistrysOwnStateOfAName)
{
    using enum Registration;
    const struct {
        const char* file;
        Registration registration;
        const char* line;
    } cases[] = {
        {"it_unassignable_syswow.64-b.it.txt", Unregistrable, "Status:             UNASSIGNABLE"},
        {"de_invalid_third_level.txt", Unregistrable, "Status: invalid"},
        {"info_reserved.txt", Unregistrable, "Name is reserved by afilias"},
        {"pt_reserved_wiki.pt.txt", Unregistrable, "Domain Status: Reserved"},
        {"fi_grace_kalatalousministeri.fi.txt", Taken, "status.............: Grace Period"},
        {"guru_premium_cool.guru.txt", Free, "This premium domain is available for purchase."},
    };
    for (const auto& c : cases) {
        const auto state = stateIn(registryAnswer(c.file));
        ASSERT_TRUE(state) << c.file;
        EXPECT_EQ(state->registration, c.registration) << c.file;
        EXPECT_EQ(state->line, c.line) << c.file;
    }
    for (const auto& entry : std::filesystem::directory_iterator(REGISTRY_ANSWERS_DIR)) {
        const std::string file = entry.path().filename().string();
        if (file.find("_free") != std::string::npos || file.find("_taken") != std::string::npos) {
            EXPECT_EQ(stateIn(registryAnswer(file)), std::nullopt) << file;
        }
    }
}

// Each real answer that names its domain is about that domain, and about no
// other: asked of another name, it names the one it is about.
TEST(RegistryAnswers, NameTheDomainTheyAreAbout)
{
    const struct {
        const char* file;
        const char* domain; // as the answer names it, in the form asked
    } cases[] = {
        {"com_free.txt", "u34jedzcq.com"},           // No match for "U34JEDZCQ.COM".
        {"com_taken_google.com.txt", "google.com"},  // Domain Name: GOOGLE.COM
        {"de_free.txt", "u34jedzcq.de"},             // Domain: u34jedzcq.de
        {"ru_taken_google.ru.txt", "google.ru"},     // domain: GOOGLE.RU
        {"uk_taken_google.co.uk.txt", "google.co.uk"}, // its name under "Domain name:"
        {"no_taken_google.no.txt", "google.no"},     // Domain Name................: google.no
        {"kz_taken_google.kz.txt", "google.kz"},     // Domain Name............: google.kz
        {"pl_taken_google.pl.txt", "google.pl"},     // DOMAIN NAME: google.pl
        {"cx_free.txt", "likexian-have-no-money-to-register.cx"},
    };
    for (const auto& c : cases) {
        const std::string answer = registryAnswer(c.file);
        EXPECT_EQ(otherNameAnswered(domainsNamedIn(answer), c.domain), std::nullopt) << c.file;
        EXPECT_EQ(otherNameAnswered(domainsNamedIn(answer), "example.org"), c.domain) << c.file;
    }
    // Answers that name no domain leave the verdict to their words.
    for (const char* file : {"ru_free.txt", "org_free.txt", "no_free.txt", "fr_free.txt"})
        EXPECT_EQ(otherNameAnswered(domainsNamedIn(registryAnswer(file)), "example.org"), std::nullopt) << file;
}

} // namespace
} // namespace setezor::gateway
