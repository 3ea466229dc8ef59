// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/whois/whois_servers.h"
#include "support/gateway_fixture.h"
#include "support/loopback_server.h"
#include "support/recorded_answers.h"
#include "support/scripted_gateway_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Domain checks as the window meets them: forms posted to the gateway over
// loopback, answered from scripted whois servers on loopback: verdicts,
// charsets, the servers of zones learned from IANA.

namespace setezor {
namespace {

using testing::LoopbackServer;
using testing::ServerConnection;
using testing::whoisAnswerWith;
using testing::blockOf;
using testing::formPost;
using testing::statusOf;

// Each test routes scripted servers under registry names, posts a form, then compares the start,
// the end or a part of the page's text block, and often the exact queries the servers received.
// Calling whois() again with the same name puts a new script in place of the old one, which lets
// tables reuse a server. The query and connection counts matter as much as the text: they tell a
// refusal made inside the gateway from a server that was asked and answered. Most tests share the
// fixture's gateway; the table of registry states starts one for each row.
class DomainCheckTest : public testing::ScriptedGatewayTest {};

// Registries answer in several charsets, yet the page is UTF-8 throughout. The last row also
// covers control characters: CRLF becomes a plain line feed, and an escape byte becomes U+FFFD, so
// it cannot reach the page.
TEST_F(DomainCheckTest, AnswersBecomeUtf8)
{
    // The first two rows hold the same word from the same server, once in KOI8-R and once in
    // Windows-1251, so the server's name alone cannot settle the charset. The third is UTF-8
    // already and must pass unchanged; in the fourth a single byte, E2, stands for "â".
    const struct {
        const char* server;
        const char* form;
        std::string answer;
        const char* shown;
    } cases[] = {
        {"whois.flexireg.net", "domain=example&ext=msk.ru", "org: \xef\xd2\xc7\xc1\xce\xc9\xda\xc1\xc3\xc9\xd1", "org: Организация"},
        {"whois.flexireg.net", "domain=example&ext=spb.ru", "org: \xce\xf0\xe3\xe0\xed\xe8\xe7\xe0\xf6\xe8\xff", "org: Организация"},
        {"whois.tcinet.ru", "domain=example&ext=ru", "org: Организация", "org: Организация"},
        {"whois.nic.fr", "domain=example&ext=fr", "address: Ch\xe2teau", "address: Château"},
        {"whois.ripe.net", nullptr, "descr: Организация\r\nremarks: \x1b[31m\r\n", "descr: Организация\nremarks: \uFFFD[31m\n"},
    };
    for (const auto& c : cases) {
        whois(c.server, whoisAnswerWith(c.answer));
        const std::string answer = c.form ? domainCheck(c.form) : ipLookup(std::string("Host=") + c.server + "&Whois=193.0.6.139");
        EXPECT_NE(blockOf(answer).find(c.shown), std::string::npos) << c.server;
    }
    // Cut at the size limit in the middle of a letter: the rest is still UTF-8.
    std::string cyrillic = "x";
    // "x" takes one byte and each "Я" two, so letters start at odd offsets. The limit of 1024 KB
    // is 1048576 bytes: "x" and 524287 whole letters fill 1048575 of them, and the last byte kept
    // is half a letter. Without the leading "x" the cut would fall between letters and test
    // nothing.
    while (cyrillic.size() < 1100 * 1024)
        cyrillic += "Я";
    whois("whois.tcinet.ru", whoisAnswerWith(cyrillic));
    const std::string block = blockOf(domainCheck("domain=example&ext=ru"));
    // If the half letter at the end made the whole answer fail as UTF-8, it would be read in a
    // one-byte charset, and these letters would come out as pairs of other characters.
    EXPECT_NE(block.find("xЯЯЯ"), std::string::npos);
    EXPECT_NE(block.find("длиннее 1024 КБ и обрезан"), std::string::npos);
}

// The verdict has to open the page, before the registry's own text. Besides free and taken there
// are two more outcomes: the answer does not say, and the registry declined to answer.
TEST_F(DomainCheckTest, FirstLineSaysFreeOrTaken)
{
    // Expected lines end with the blank line that sets the verdict apart, so extra words after it
    // fail the row. The co.uk row has neither words for a free name nor a record, and must stay
    // undecided. In the fr row the throttling notice has to win over the "no entries" line below
    // it, or a taken name would be shown as free.
    const struct {
        const char* server;
        const char* form;
        const char* answer;
        const char* query;
        const char* firstLine;
    } cases[] = {
        {"whois.tcinet.ru", "domain=example&ext=ru", "No entries found for the selected source(s).\n", "example.ru\r\n",
         "Домен example.ru свободен\n\n"},
        {"whois.verisign-grs.com", "domain=example&ext=com", "   Domain Name: EXAMPLE.COM\n", "domain example.com\r\n",
         "Домен example.com занят\n\n"},
        {"whois.nic.uk", "domain=example&ext=co.uk", "Error: rate limited\n", "example.co.uk\r\n",
         "Из ответа регистратуры не видно, свободен ли домен example.co.uk.\n\n% Ответ сервера"},
        // AFNIC's real answer when it throttles: "too many requests", then "no entries found".
        {"whois.nic.fr", "domain=google&ext=fr",
         "%% RL Net [##########] - RL IP [..........]\n%%\n%% Too many requests...\n%%\n\n"
         "%% No entries found in the AFNIC Database.\n",
         "google.fr\r\n", "Регистратура отказалась ответить о домене google.fr. Попробуйте позже.\n\n"},
        {"whois.nic.net.ru", "domain=example&ext=org.ru", "domain: EXAMPLE.ORG.RU\n", "example.org.ru\r\n",
         "Домен example.org.ru занят\n\n% Ответ сервера whois.nic.net.ru:"},
    };
    for (const auto& c : cases) {
        LoopbackServer& server = whois(c.server, whoisAnswerWith(c.answer));
        EXPECT_TRUE(blockOf(domainCheck(c.form)).starts_with(c.firstLine)) << c.form;
        // One query per check, in the form its server expects: Verisign's gets the word "domain"
        // before the name, the others the bare name. Comparing the whole list also catches a
        // repeated question.
        EXPECT_EQ(server.requests(), std::vector<std::string>{c.query});
    }
}

// A relay's or a registry's mix-up: an answer about another name gives no
// verdict about the name asked, free or taken, and the note names both.
// A holder may be called by a registry's own words for "not found": the
// record around the words still says the name is taken (real answers, the
// words planted in one of their fields).
TEST_F(DomainCheckTest, NotFoundWordsInARecordAreNoVerdictOfFree)
{
    // Each row swaps one field of a recorded answer for words that mean "free" elsewhere. A search
    // for those words over the whole answer would call all these names free; what must count is
    // where the words stand.
    const struct {
        const char* domain;
        const char* file;
        const char* written; // in the real answer
        const char* planted; // the registry's own words for a free name
    } cases[] = {
        {"google.ru", "ru_taken_google.ru.txt", "org:           Google Inc.", "org:           No entries found LLC"},
        {"google.kz", "kz_taken_google.kz.txt", "Organization Name:  Google Inc.", "Organization Name:  Nothing found LLP"},
        {"rutgers.edu", "edu_taken_rutgers.edu.txt", "Rutgers, The State University of New Jersey", "No Match University"},
        {"google.com", "com_taken_google.com.txt", "Registrar: MARKMONITOR INC.", "Registrar: No match for"},
        {"google.co.uk", "uk_taken_google.co.uk.txt", "        Google Inc.", "        No match for \"google.co.uk\". Ltd"},
        {"google.se", "se_taken_google.se.txt", "mmr8008-53808", "mmr8008 not found."},
        {"0wnz.at", "at_taken_0wnz.at.txt", "FMR13403268-NICAT", "nothing found"},
        {"google.pl", "pl_taken_google.pl.txt", "registrar name: Markmonitor, Inc.", "registrar name: No information available"},
    };
    for (const auto& c : cases) {
        std::string answer = testing::registryAnswer(c.file);
        const std::size_t at = answer.find(c.written);
        // Stops the test if a recorded answer no longer holds the text to be replaced. With npos
        // the replace below would throw, and a row with nothing planted would prove nothing.
        ASSERT_NE(at, std::string::npos) << c.file;
        // Only the first occurrence is replaced, and the new text may be longer or shorter than
        // the old. The rest of the record stays as it was, which is what still shows the name as
        // taken.
        answer.replace(at, std::string_view(c.written).size(), c.planted);
        const std::string_view domain = c.domain;
        // The zone is everything after the first dot, so "google.co.uk" gives "co.uk" and leaves
        // "google" for the form. Names in this table must therefore have a single label before the
        // zone.
        const std::string zone(domain.substr(domain.find('.') + 1));
        // The server's name comes from the gateway's own table, so the script sits where the
        // gateway will look. The result is dereferenced at once: a new row needs a zone that the
        // table knows.
        whois(std::string(gateway::serverForExtension(zone)->name), whoisAnswerWith(answer));

        const std::string block = blockOf(domainCheck("domain=" + std::string(domain.substr(0, domain.find('.'))) + "&ext=" + zone));

        const std::string taken = "Домен " + std::string(domain) + " занят";
        // After the word for "taken" comes either the line's end or a comma before an expiry date,
        // as in "занят, до 14.09.2020". A colon, as in the grace period verdict, is not accepted.
        // The index is evaluated only once starts_with has held, so it cannot run past the string.
        EXPECT_TRUE(block.starts_with(taken) && (block[taken.size()] == '\n' || block[taken.size()] == ','))
            << c.file << "\n" << block.substr(0, 200);
    }
}

// A registry's own word on a name no one holds decides: reserved, blocked
// by a brand's protection, restricted, a premium name, one in its grace
// period; the answer's line that said it is quoted. Real answers, each
// asked of its zone's server as IANA names it.
TEST_F(DomainCheckTest, TheRegistrysOwnStateDecides)
{
    // The two google.chat rows differ in how the registry broke its lines: the quote is the one
    // line that decided, so it ends at a comma in the first and holds the full sentence in the
    // second. Not every state means refusal: a premium name still counts as free, and one in its
    // grace period as taken.
    const struct {
        const char* form;
        const char* server;
        const char* file;
        const char* firstLines;
    } cases[] = {
        {"domain=example&ext=ca", "whois.cira.ca", "ca_restricted_01044.txt",
         "Домен example.ca не регистрируется: на имя наложены ограничения регистратуры\n"
         "Так сказано в ответе регистратуры: «Error code: 01044»"},
        {"domain=wiki&ext=pt", "whois.dns.pt", "pt_reserved_wiki.pt.txt",
         "Домен wiki.pt не регистрируется: имя зарезервировано регистратурой\n"
         "Так сказано в ответе регистратуры: «Domain Status: Reserved»"},
        {"domain=example&ext=pro", "whois.afilias.net", "pro_reserved.txt",
         "Домен example.pro не регистрируется: имя зарезервировано регистратурой\n"
         "Так сказано в ответе регистратуры: «Reserved by Registry»"},
        {"domain=google&ext=chat", "whois.nic.chat", "chat_dpml_google.chat.txt",
         "Домен google.chat не регистрируется: имя закрыто для регистрации защитой торговой марки\n"
         "Так сказано в ответе регистратуры: «The registration of this domain is restricted,»"},
        {"domain=google&ext=chat", "whois.nic.chat", "chat_dpml_google.chat_2020.txt",
         "Домен google.chat не регистрируется: имя закрыто для регистрации защитой торговой марки\n"
         "Так сказано в ответе регистратуры: «The registration of this domain is restricted, as it is currently "
         "protected by a DPML Block. Additional information can be found at "
         "http://www.donuts.domains/what-we-do/brand-protection.»"},
        {"domain=google&ext=lol", "whois.nic.lol", "lol_blocked_google.lol.txt",
         "Домен google.lol не регистрируется: имя недоступно для регистрации: его закрывает защита марки\n"
         "Так сказано в ответе регистратуры: «This name is not available for registration:»"},
        {"domain=paypal&ext=sex", "whois.nic.sex", "sex_blocked_paypal.sex.txt",
         "Домен paypal.sex не регистрируется: имя недоступно для регистрации: его закрывает защита марки\n"
         "Так сказано в ответе регистратуры: «This name is not available for registration:»"},
        {"domain=good&ext=games", "whois.nic.games", "games_reserved_good.games.txt",
         "Домен good.games не регистрируется: имя зарезервировано регистратурой\n"
         "Так сказано в ответе регистратуры: «This name is reserved by the Registry in accordance with ICANN Policy.»"},
        {"domain=good&ext=download", "whois.nic.download", "download_reserved_good.download.txt",
         "Домен good.download не регистрируется: имя зарезервировано регистратурой\n"
         "Так сказано в ответе регистратуры: «Reserved Domain Name»"},
        {"domain=cool&ext=fyi", "whois.nic.fyi", "fyi_reserved_cool.fyi.txt",
         "Домен cool.fyi не регистрируется: имя зарезервировано регистратурой\n"
         "Так сказано в ответе регистратуры: «This name is reserved by the Registry in accordance with ICANN Policy.»"},
        {"domain=cool&ext=guru", "whois.nic.guru", "guru_premium_cool.guru.txt",
         "Домен cool.guru свободен (премиальное имя: по цене регистратуры, выше обычной)\n"
         "Так сказано в ответе регистратуры: «This premium domain is available for purchase.»"},
        {"domain=kalatalousministeri&ext=fi", "whois.fi", "fi_grace_kalatalousministeri.fi.txt",
         "Домен kalatalousministeri.fi занят: срок регистрации истёк, владелец ещё может её продлить\n"
         "Так сказано в ответе регистратуры: «status.............: Grace Period»"},
        {"domain=example&ext=fi", "whois.fi", "fi_not_available.txt",
         "Домен example.fi не регистрируется: имя недоступно для регистрации\n"
         "Так сказано в ответе регистратуры: «Domain not available»"},
        // Controls: a plain free and a plain taken answer keep their verdicts.
        {"domain=example&ext=ru", "whois.tcinet.ru", "ru_free.txt", "Домен example.ru свободен\n\n"},
        {"domain=google&ext=com", "whois.verisign-grs.com", "com_taken_google.com.txt", "Домен google.com занят, до 14.09.2020 ("},
        {"domain=google&ext=pt", "whois.dns.pt", "pt_taken_google.pt.txt", "Домен google.pt занят\n\n"},
    };
    for (const auto& c : cases) {
        const std::string form = c.form;
        // Takes all that follows "ext=", so "domain=example&ext=ca" gives "ca". The extension has
        // to stay the last field of each form.
        const std::string zone = form.substr(form.find("ext=") + 4);
        // A gateway remembers the server it learned for a zone. A new one for each row keeps an
        // earlier row, such as the first google.chat, from deciding where a later one is sent.
        testing::RunningGateway rowGateway(limits);
        // IANA's scripted answer names the row's server for the row's zone, so a zone the gateway
        // has to learn leads to the registry scripted below.
        LoopbackServer iana(whoisAnswerWith("domain: " + zone + "\nwhois: " + c.server + "\n"));
        LoopbackServer registry(whoisAnswerWith(testing::registryAnswer(c.file)));
        rowGateway.route("whois.iana.org", iana.port());
        rowGateway.route(c.server, registry.port());

        const std::string block = blockOf(testing::exchangeWith(rowGateway.port(), formPost("/tools/whois/check.php", form)));

        // Both sides are joined into single lines first, because the page wraps long sentences and
        // the table does not follow its wrapping. Only the beginning is compared; the registry's
        // answer follows it.
        EXPECT_TRUE(testing::joinedLines(block).starts_with(testing::joinedLines(c.firstLines))) << c.file << "\n" << block.substr(0, 400);
        // The state must be read from the first answer: a second query to the registry would fail
        // here even if the verdict were right.
        EXPECT_EQ(registry.requests().size(), 1U) << c.file;
    }
}

// A name its zone does not register is refused by the zone's rules, and no
// registry is asked. DENIC and Registro .it answer so themselves of the
// third-level names below (their recorded answers are the servers' script).
TEST_F(DomainCheckTest, ANameTheZoneDoesNotRegisterIsNeverAsked)
{
    // These servers would give believable answers if asked: this one would call any name free, so
    // a rule that was not applied would show in the verdict as well as in the count. It serves
    // both ru and рф.
    LoopbackServer& tcinet = whois("whois.tcinet.ru", whoisAnswerWith(testing::registryAnswer("ru_free.txt")));
    LoopbackServer& denic = whois("whois.denic.de", whoisAnswerWith(testing::registryAnswer("de_invalid_third_level.txt")));
    LoopbackServer& nicIt = whois("whois.nic.it", whoisAnswerWith(testing::registryAnswer("it_unassignable_syswow.64-b.it.txt")));
    // Each row breaks one rule: Latin letters only in ru, Russian letters only in рф, at least two
    // characters ("a" has one), and no dot within the name for de and it.
    const struct {
        const char* form;
        const char* firstLine;
    } cases[] = {
        {"domain=почта&ext=ru", "Домен почта.ru не регистрируется: в зоне ru — только латинские буквы, цифры и дефис"},
        {"domain=example&ext=рф", "Домен example.рф не регистрируется: в зоне рф — только русские буквы, цифры и дефис"},
        {"domain=a&ext=ru", "Домен a.ru не регистрируется: в зоне ru имя не короче 2 знаков"},

        {"domain=googlededewdedewdewde.foo&ext=de", "Домен googlededewdedewdewde.foo.de не регистрируется: в зоне de "
                                                    "регистрируются только имена из одной части перед зоной, без точек"},
        {"domain=syswow.64-b&ext=it", "Домен syswow.64-b.it не регистрируется: в зоне it "
                                      "регистрируются только имена из одной части перед зоной, без точек"},
    };
    for (const auto& c : cases) {
        const std::string answer = domainCheck(c.form);
        EXPECT_EQ(statusOf(answer), 200) << c.form;
        // The whole block is compared, not just its start: with no registry asked, no answer or
        // server heading may follow the verdict.
        EXPECT_EQ(testing::joinedLines(blockOf(answer)), c.firstLine) << c.form;
    }
    // A name against the rules of every zone is no domain name at all.
    const std::string refused = domainCheck("domain=ab--cd&ext=ru");
    // A zone's refusal is a verdict and comes with 200; here the input itself is wrong, hence 400.
    // In "ab--cd" the third and fourth characters are hyphens, a place kept for names beginning
    // with "xn--".
    EXPECT_EQ(statusOf(refused), 400);
    EXPECT_EQ(blockOf(refused), "«ab--cd» не доменное имя: два дефиса подряд на третьем и четвёртом местах\n"
                                "бывают только у имён вида xn--");
    EXPECT_EQ(tcinet.connectionCount() + denic.connectionCount() + nicIt.connectionCount(), 0);
}

// The name and the zone as the user meant them: the zone typed again in the
// name box, a zone with its dot, a Latin zone typed in Cyrillic letters.
TEST_F(DomainCheckTest, TheNameAndZoneAsTheUserMeantThem)
{
    // This server calls whatever it is asked about free, so the verdict alone would not show which
    // name was sent. The query column does.
    LoopbackServer& tcinet = whois("whois.tcinet.ru", whoisAnswerWith(testing::registryAnswer("ru_free.txt")));
    // In the first row the repeated zone is dropped, so "yandex.ru" is asked and not
    // "yandex.ru.ru". In the second, "mail.yandex" remains, and its dot breaks the rule of ru. The
    // last three are only suggestions, with nobody asked: "ру" spells ru by sound, while "кг" and
    // "сщь" are what the keys for ru and com type in the Russian layout.
    const struct {
        const char* form;
        int status;
        const char* page; // its beginning
        const char* query; // the query tcinet receives, if any
    } cases[] = {
        {"domain=yandex.ru&ext=ru", 200, "Домен yandex.ru свободен\nПроверено имя yandex.ru: зона уже была в имени\n\n",
         "yandex.ru\r\n"},
        {"domain=mail.yandex.ru&ext=ru", 200, "Домен mail.yandex.ru не регистрируется: в зоне ru регистрируются только имена "
                                               "из одной части перед зоной, без точек\nПроверено имя mail.yandex.ru: зона уже была в имени", nullptr},
        {"domain=mail&ext=.ru", 200, "Домен mail.ru свободен\n\n", "mail.ru\r\n"},
        {"domain=yandex&ext=ру", 400, "Зоны «ру» нет. Может быть, «ru»?", nullptr},
        {"domain=yandex&ext=кг", 400, "Зоны «кг» нет. Может быть, «ru»?", nullptr},
        {"domain=yandex&ext=сщь", 400, "Зоны «сщь» нет. Может быть, «com»?", nullptr},
    };
    for (const auto& c : cases) {
        // The server is shared by all rows and its list of queries keeps growing. Remembering the
        // length beforehand lets the row look only at what it added: the third row starts at 1,
        // after the first row's query.
        const std::size_t asked = tcinet.requests().size();
        const std::string answer = domainCheck(c.form);
        EXPECT_EQ(statusOf(answer), c.status) << c.form;
        EXPECT_TRUE(testing::joinedLines(blockOf(answer)).starts_with(testing::joinedLines(c.page))) << c.form << "\n" << blockOf(answer).substr(0, 300);
        // The ASCII form of a Cyrillic name or zone belongs in queries; the user must see the
        // letters that were typed.
        EXPECT_EQ(blockOf(answer).find("xn--"), std::string::npos) << c.form;
        // Held in a variable so that both iterators below come from the same list.
        const auto queries = tcinet.requests();
        // A null query stands for an empty list: the row must not have reached the server at all.
        EXPECT_EQ(std::vector<std::string>(queries.begin() + static_cast<std::ptrdiff_t>(asked), queries.end()),
                  c.query ? std::vector<std::string>{c.query} : std::vector<std::string>{})
            << c.form;
    }
}

TEST_F(DomainCheckTest, AnAnswerAboutAnotherNameGivesNoVerdict)
{
    // Taken alone, the first answer would read as a record of a taken name and the second as a
    // free one. Since they are about google.pl and other.it, neither may decide about example.
    const struct {
        const char* server;
        const char* form;
        const char* answer;
        const char* note;
    } cases[] = {
        {"whois.dns.pl", "domain=example&ext=pl", "DOMAIN NAME:           google.pl\n",
         "% Регистратура ответила о домене google.pl, а не о example.pl.\n"},
        {"whois.nic.it", "domain=example&ext=it", "Domain:             other.it\nStatus:             AVAILABLE\n",
         "% Регистратура ответила о домене other.it, а не о example.it.\n"},
    };
    for (const auto& c : cases) {
        whois(c.server, whoisAnswerWith(c.answer));
        const std::string block = blockOf(domainCheck(c.form));
        EXPECT_TRUE(block.starts_with("Из ответа регистратуры не видно, свободен ли домен")) << block;
        // The note closes the page, after the registry's answer, so the reader sees that answer
        // first and then why it was not used.
        EXPECT_TRUE(block.ends_with(c.note)) << block;
    }
}

TEST_F(DomainCheckTest, AnExtensionWithoutPort43SaysSo)
{
    // A server does listen under this name, with a record that would read as "taken". So the zero
    // count at the end means the gateway chose not to ask, not that it failed to connect.
    LoopbackServer& info = whois("whois.nic.info", whoisAnswerWith("Domain Name: EXAMPLE.INFO\n"));
    const std::string answer = domainCheck("domain=example&ext=info");
    EXPECT_EQ(statusOf(answer), 502);
    // The two spaces before the percent sign are the blank line between the explanation and the
    // technical note, after joining.
    EXPECT_EQ(testing::joinedLines(blockOf(answer)),
              "Не удалось проверить домен: о домене example.info здесь не узнать: регистратура зоны «info» больше не "
              "отвечает на такие запросы.  % У регистратуры зоны «info» больше нет службы whois на порту 43.");
    EXPECT_EQ(info.connectionCount(), 0);
}

// A server's name taken from IANA's answer decides where the gateway connects next, so numeric
// addresses are refused in whatever notation they come.
TEST_F(DomainCheckTest, AServerLearnedFromIanaMustBeAName)
{
    LoopbackServer numbered(whoisAnswerWith("should never be asked\n"));
    for (const char* named : {"2130706433", "127.0.0.1", "0x7f.1", "10.0.0.1"}) {
        // Gives each address a working route, so a connection would succeed and be counted.
        // Without it a refused name and an unreachable one would look alike.
        gateway.route(named, numbered.port());
        whois("whois.iana.org", whoisAnswerWith(std::string("domain: ZZ\nwhois: ") + named + "\n"));
        const std::string answer = domainCheck("domain=example&ext=zz");
        EXPECT_EQ(statusOf(answer), 502) << named;
        EXPECT_NE(blockOf(answer).find("это не имя сервера"), std::string::npos) << named;
    }
    EXPECT_EQ(numbered.connectionCount(), 0);
}

TEST_F(DomainCheckTest, UnknownExtensionIsLearnedFromIana)
{
    LoopbackServer& iana = whois("whois.iana.org", whoisAnswerWith("domain: XYZ\nwhois:        whois.nic.xyz\n"));
    // Echoes the name it was asked about, because a record of another name gives no verdict. The
    // query's CRLF is cut off first: "example.xyz\r\n" becomes "example.xyz".
    LoopbackServer& xyz = whois("whois.nic.xyz", [](ServerConnection& connection) {
        const std::string query = connection.readLine();
        connection.send("Domain Name: " + query.substr(0, query.find('\r')) + "\n");
    });
    EXPECT_TRUE(blockOf(domainCheck("domain=example&ext=xyz")).starts_with("Домен example.xyz занят"));
    // The page keeps the extension as typed, in capitals, while the query goes out in lower case.
    EXPECT_TRUE(blockOf(domainCheck("domain=other&ext=XYZ")).starts_with("Домен other.XYZ занят"));
    // One question for two checks: the server learned for "xyz" is kept and found again for "XYZ",
    // so the case of the extension must not matter when it is looked up.
    EXPECT_EQ(iana.requests(), std::vector<std::string>{"xyz\r\n"});
    EXPECT_EQ(xyz.requests(), (std::vector<std::string>{"example.xyz\r\n", "other.xyz\r\n"}));
}

TEST_F(DomainCheckTest, CyrillicNamesAreAskedInTheirAsciiForm)
{
    LoopbackServer& tcinet = whois("whois.tcinet.ru", whoisAnswerWith("No entries found for the selected source(s).\n"));
    // "пример" and "рф" as the window sends them: Windows-1251, percent-encoded.
    const std::string block = blockOf(domainCheck("domain=%EF%F0%E8%EC%E5%F0&ext=%F0%F4"));
    EXPECT_TRUE(block.starts_with("Домен пример.рф свободен")) << block;
    // The name and the zone are each converted to their own "xn--" label, since port 43 is sent
    // ASCII only. The verdict above still shows them in Cyrillic.
    EXPECT_EQ(tcinet.requests(), std::vector<std::string>{"xn--e1afmkfd.xn--p1ai\r\n"});
}

} // namespace
} // namespace setezor
