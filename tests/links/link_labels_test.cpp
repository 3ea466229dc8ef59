// SPDX-License-Identifier: GPL-3.0-or-later
#include "links/provider_table.h"
#include "support/window_fixture.h"

#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace setezor {
namespace {

class LinkLabelTest : public testing::WindowFixture {
protected:
    void SetUp() override { makeForm(nullptr); }

    // Brings the label's page to the front and clicks the label's middle.
    void clickLabel(const char* name)
    {
        QWidget* label = child<QWidget>(name);
        auto* pages = child<QTabWidget>("pages");
        for (int page = 0; page < pages->count(); ++page)
            if (pages->widget(page)->isAncestorOf(label))
                pages->setCurrentIndex(page);
        opened.clear();
        QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
    }
};

std::string partner(int row)
{
    return std::string(providers[row - 1].partnerAddress);
}

std::string details(int row)
{
    return "http://home.example/hosting/desc/" + std::string(providers[row - 1].slug) + ".shtml";
}

std::string redirected(int row)
{
    return "http://home.example/go.php?url=" + partner(row) + "&f=program";
}

TEST_F(LinkLabelTest, EveryLabelOpensItsTargetOrNothing)
{
    const struct {
        const char* label;
        std::string target; // empty: the click opens nothing
    } labels[] = {
        {"registrationPrompt", ""},  {"registrationLink", "http://home.example/click.php"}, {"registrationHurry", ""},
        {"booksPrompt", ""}, {"booksLink", "http://books.example/?p=1"},    {"hostingPrompt", ""},
        {"homeSiteLink", "http://home.example/?ii=1"},
        {"productTitle", ""}, {"freeNotice", ""}, {"moreInfoNotice", ""}, {"aboutHomeSiteLink", "http://home.example/?ii=1"},
        {"supportNotice", ""}, {"supportMailLink", "mailto:help@home.example"},
        {"provider1NameLink", "http://home.example/go.php?url=" + partner(1)},
        {"provider2Name", ""}, {"provider3Name", ""}, {"provider4Name", ""}, {"provider5Name", ""},
        {"provider6Name", ""}, {"provider7Name", ""}, {"provider8Name", ""}, {"provider9Name", ""},
        {"provider1DetailsLink", details(1)}, {"provider2DetailsLink", details(2)}, {"provider3DetailsLink", details(3)},
        {"provider4DetailsLink", details(4)}, {"provider5DetailsLink", details(5)}, {"provider6DetailsLink", details(6)},
        {"provider7DetailsLink", details(7)}, {"provider8DetailsLink", details(8)}, {"provider9DetailsLink", details(9)},
        {"provider1SiteLink", redirected(1)}, {"provider2SiteLink", redirected(2)}, {"provider3SiteLink", redirected(3)},
        {"provider4SiteLink", redirected(4)}, {"provider5SiteLink", partner(5)}, {"provider6SiteLink", partner(6)},
        {"provider7SiteLink", redirected(7)}, {"provider8SiteLink", redirected(8)}, {"provider9SiteLink", redirected(9)},
    };
    for (const auto& label : labels) {
        clickLabel(label.label);
        const auto expected = label.target.empty() ? std::vector<std::string>{} : std::vector{label.target};
        EXPECT_EQ(opened, expected) << label.label;
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(LinkLabelTest, ProviderRowsStandEvery24Pixels)
{
    const char* const names[] = {"provider1NameLink", "provider2Name", "provider3Name", "provider4Name", "provider5Name", "provider6Name", "provider7Name", "provider8Name", "provider9Name"};
    const char* const details[] = {"provider1DetailsLink", "provider2DetailsLink", "provider3DetailsLink", "provider4DetailsLink", "provider5DetailsLink", "provider6DetailsLink", "provider7DetailsLink", "provider8DetailsLink", "provider9DetailsLink"};
    const char* const goToSite[] = {"provider1SiteLink", "provider2SiteLink", "provider3SiteLink", "provider4SiteLink", "provider5SiteLink", "provider6SiteLink", "provider7SiteLink", "provider8SiteLink", "provider9SiteLink"};
    const auto caption = [this](const char* name) { return child<QWidget>(name)->property("text").toString(); };
    for (int row = 0; row < 9; ++row) {
        const int y = 40 + 24 * row;
        const QString name = QString::fromUtf8(providers[row].name.data(), providers[row].name.size());
        EXPECT_EQ(child<QWidget>(names[row])->pos(), QPoint(72, y));
        EXPECT_EQ(caption(names[row]), name);
        EXPECT_EQ(child<QWidget>(details[row])->pos(), QPoint(184, y));
        EXPECT_EQ(caption(details[row]), "Подробнее...");
        EXPECT_EQ(child<QWidget>(goToSite[row])->pos(), QPoint(288, y));
        EXPECT_EQ(caption(goToSite[row]), "Перейти на сайт " + name);
        EXPECT_EQ(child<QWidget>(details[row])->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_EQ(child<QWidget>(names[row])->cursor().shape(), Qt::ArrowCursor);
    }
}

} // namespace
} // namespace setezor
