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
        {"com_taken_google.com.txt", "14-sep-2020", "MARKMONITOR INC."},
        {"flexireg_taken_zagrebskiy.spb.ru.txt", "2027-04-29", "LLC Reg.ru"},
        {"ru_taken_google.ru.txt", "", "RU-CENTER-REG-RIPN"},
        {"org_taken_google.org.txt", "", "MarkMonitor Inc. (R37-LROR)"},
        {"pl_taken_google.pl.txt", "2022.09.18 14:00:00", "Markmonitor, Inc."},
        {"edu_taken_rutgers.edu.txt", "31-Jul-2020", ""},
        {"sh_taken_google.sh_2014.txt", "2014-06-06", ""},
        {"it_taken_google.it.txt", "", "MarkMonitor International Limited"},
        // Nominet writes the registrar on the lines under "Registrar:".
        {"uk_taken_google.co.uk.txt", "", ""},
    };
    for (const auto& c : cases) {
        const RegistrationFacts facts = registrationFactsIn(testing::registryAnswer(c.file));
        EXPECT_EQ(facts.expiry, c.expiry) << c.file;
        EXPECT_EQ(facts.registrar, c.registrar) << c.file;
    }
    EXPECT_EQ(dateOf("2028-09-14T04:00:00Z"), "2028-09-14");
    EXPECT_EQ(dateOf("14-sep-2020"), "14-sep-2020");
}

} // namespace
} // namespace setezor::gateway
