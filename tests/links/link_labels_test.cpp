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
        auto* pages = child<QTabWidget>("PageControl1");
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
        {"Label4", ""},  {"Label5", "http://home.example/click.php"}, {"Label6", ""},
        {"Label44", ""}, {"Label45", "http://books.example/?p=1"},    {"Label3", ""},
        {"Label8", "http://home.example/?ii=1"},
        {"Label10", ""}, {"Label11", ""}, {"Label12", ""}, {"Label13", "http://home.example/?ii=1"},
        {"Label14", ""}, {"Label15", "mailto:help@home.example"},
        {"Label16", "http://home.example/go.php?url=" + partner(1)},
        {"Label17", ""}, {"Label18", ""}, {"Label19", ""}, {"Label20", ""},
        {"Label21", ""}, {"Label22", ""}, {"Label23", ""}, {"Label24", ""},
        {"Label26", details(1)}, {"Label28", details(2)}, {"Label29", details(3)},
        {"Label30", details(4)}, {"Label31", details(5)}, {"Label32", details(6)},
        {"Label33", details(7)}, {"Label34", details(8)}, {"Label35", details(9)},
        {"Label27", redirected(1)}, {"Label36", redirected(2)}, {"Label37", redirected(3)},
        {"Label38", redirected(4)}, {"Label39", partner(5)}, {"Label40", partner(6)},
        {"Label41", redirected(7)}, {"Label42", redirected(8)}, {"Label43", redirected(9)},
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
    const char* const names[] = {"Label16", "Label17", "Label18", "Label19", "Label20", "Label21", "Label22", "Label23", "Label24"};
    const char* const details[] = {"Label26", "Label28", "Label29", "Label30", "Label31", "Label32", "Label33", "Label34", "Label35"};
    const char* const goToSite[] = {"Label27", "Label36", "Label37", "Label38", "Label39", "Label40", "Label41", "Label42", "Label43"};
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
