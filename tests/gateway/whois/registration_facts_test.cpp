// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/whois/registration_facts.h"

#include "support/recorded_answers.h"

#include <gtest/gtest.h>

namespace setezor::gateway {
namespace {

// Registries' real answers about taken names (see registry_answers/SOURCES.md).
TEST(RegistrationFacts, AsRegistriesWriteThem)
{
    const struct {
        const char* file;
        const char* expiry;
        const char* registrar;
    } cases[] = {
        {"com_taken_google.com.txt", "14.09.2020", "MARKMONITOR INC."},
        {"flexireg_taken_zagrebskiy.spb.ru.txt", "29.04.2027", "LLC Reg.ru"},
        {"ru_taken_google.ru.txt", "", "RU-CENTER-REG-RIPN"},
        {"org_taken_google.org.txt", "", "MarkMonitor Inc. (R37-LROR)"},
        {"pl_taken_google.pl.txt", "18.09.2022", "Markmonitor, Inc."},
        {"edu_taken_rutgers.edu.txt", "31.07.2020", ""},
        {"sh_taken_google.sh_2014.txt", "06.06.2014", ""},
        {"it_taken_google.it.txt", "", "MarkMonitor International Limited"},
        // Nominet writes the registrar on the lines under "Registrar:".
        {"uk_taken_google.co.uk.txt", "", ""},
    };
    for (const auto& c : cases) {
        const RegistrationFacts facts = registrationFactsIn(testing::registryAnswer(c.file), std::chrono::hours(3));
        EXPECT_EQ(facts.expiry, c.expiry) << c.file;
        EXPECT_EQ(facts.registrar, c.registrar) << c.file;
    }
    // What is no date stays as written.
    EXPECT_EQ(registrationFactsIn("Expiration Date: until further notice\n").expiry, "until further notice");
}

} // namespace
} // namespace setezor::gateway
