// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/event_loop_watch.h"
#include "support/window_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

// Whatever the user types or pastes, and whatever is planted among the
// scratch files, a lookup ends with a well-formed form or a clear error.

namespace setezor {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackServer;
using testing::answerWith;
using testing::bodyOf;
using testing::readFile;
using testing::writeFile;
namespace fs = std::filesystem;

// Pastes awkward text into the lookup inputs of a real window and checks that the request reaching
// a local server is a two-field encoded form. The checks build on one another: isWellFormedForm
// splits the body and hands both values to isEncodedValue, which asks isHex about escapes. The
// server belongs to the fixture and keeps its requests for the whole test, so the test tracks how
// many it expects and reads the newest.
bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// An encoded form value: unreserved characters, "+" and "%XX" escapes only.
bool isEncodedValue(std::string_view value)
{
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '%') {
            // An escape needs two uppercase hex digits after it: "%D0" passes, while "%d0" and a
            // cut-off "%D" fail. The length test comes first, so neither digit is read past the
            // end.
            if (i + 2 >= value.size() || !isHex(value[i + 1]) || !isHex(value[i + 2]))
                return false;
            // The loop's own ++i then steps past the second digit.
            i += 2;
        } else if (!std::isalnum(static_cast<unsigned char>(c)) && !std::strchr("*._+-", c)) {
            return false;
        }
    }
    return true;
}

// "first=value&second=value" with exactly these two names.
bool isWellFormedForm(std::string_view body, std::string_view first, std::string_view second)
{
    const std::size_t ampersand = body.find('&');
    // A raw "&" inside a value would show up here as a second separator.
    if (ampersand == std::string_view::npos || body.find('&', ampersand + 1) != std::string_view::npos)
        return false;
    const std::string_view one = body.substr(0, ampersand);
    const std::string_view two = body.substr(ampersand + 1);
    // The prefix checks must come first: they prove each part is long enough for the substr calls,
    // which throw when the start lies beyond the end. An empty value, as in "domain=&ext=",
    // passes.
    return one.starts_with(std::string(first) + "=") && two.starts_with(std::string(second) + "=")
        && isEncodedValue(one.substr(first.size() + 1)) && isEncodedValue(two.substr(second.size() + 1));
}

class HostileInputTest : public testing::WindowFixture {
protected:
    LoopbackServer server{answerWith("HTTP/1.0 200 OK\r\n\r\n<pre>" + std::string(64 * 1024, 'r') + "</pre>")};
};

TEST_F(HostileInputTest, AnyTypedTextGivesAWellFormedForm)
{
    // The "b&c=d" paste holds both form separators, so it passes only if they are escaped. Its
    // literal is split before the b because \x7fb would be read as one longer escape.
    const QString pastes[] = {
        QString(1024 * 1024, QChar('7')),
        QString::fromUtf8("a\x01\x02\t\r\n\x7f""b&c=d"),
        QString::fromUtf8("\u202eمرحبا بالعالم\u202c"),
        QString::fromUtf8("😀👍🏽 \U0001F1F7\U0001F1FA"),
        QString::fromUtf8("пример.рф Ёж"),
    };
    makeForm(&server);
    int posts = 0;
    for (const QString& paste : pastes) {
        for (const char* box : {"addressEdit", "nameEdit", "extensionBox"}) {
            // All three inputs are emptied, so a paste from the previous round cannot take part in
            // this one.
            child<QLineEdit>("addressEdit")->clear();
            child<QLineEdit>("nameEdit")->clear();
            child<QComboBox>("extensionBox")->setEditText({});
            QApplication::clipboard()->setText(paste);
            QLineEdit* edit = std::string(box) == "extensionBox" ? child<QComboBox>(box)->lineEdit() : child<QLineEdit>(box);
            edit->paste();
            // Guards the test itself: if the paste left nothing, the round would only post an
            // empty form.
            EXPECT_FALSE(edit->text().isEmpty()) << box;
            testing::EventLoopWatch watch;

            click(std::string(box) == "addressEdit" ? "lookUpAddressButton" : "checkDomainButton");
            waitForResultShown();

            EXPECT_TRUE(boxes.empty()) << box;
            // Five pastes in three boxes make 15 rounds, and each must add exactly one request.
            ASSERT_EQ(server.requests().size(), static_cast<std::size_t>(++posts));
            const std::string body = bodyOf(server.requests().back());
            if (std::string(box) == "addressEdit")
                EXPECT_TRUE(body.starts_with("Host=whois.ripe.net&") && isWellFormedForm(body, "Host", "Whois")) << box;
            else
                EXPECT_TRUE(isWellFormedForm(body, "domain", "ext")) << box;
            EXPECT_LT(watch.longestGap(), testing::frozenWindow);
        }
    }
}

} // namespace
} // namespace setezor
