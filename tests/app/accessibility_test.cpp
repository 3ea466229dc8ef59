// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/window_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace setezor {
namespace {

class AccessibilityTest : public testing::WindowFixture {
protected:
    void SetUp() override
    {
        makeForm(nullptr);
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
};

TEST_F(AccessibilityTest, EveryControlHasAnAccessibleName)
{
    const QRegularExpression ours(
        "^(addressCaption|addressExample|nameCaption|nameExample|registrationPrompt|registrationLink|registrationHurry|"
        "booksPrompt|booksLink|hostingPrompt|homeSiteLink|productTitle|freeNotice|moreInfoNotice|aboutHomeSiteLink|"
        "supportNotice|supportMailLink|provider\\d(Name|NameLink|DetailsLink|SiteLink)|lookUpAddressButton|"
        "checkDomainButton|addressGroup|domainGroup|dotEdit|extensionBox|addressEdit|nameEdit|resultView)$");
    int controls = 0;
    for (QWidget* widget : form->findChildren<QWidget*>()) {
        if (!ours.match(widget->objectName()).hasMatch())
            continue;
        ++controls;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(accessible, nullptr) << widget->objectName().toStdString();
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << widget->objectName().toStdString();
    }
    EXPECT_EQ(controls, 53);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(child<QWidget>("addressEdit"))->text(QAccessible::Name), "Адрес:");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(child<QWidget>("nameEdit"))->text(QAccessible::Name), "Имя:");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(child<QWidget>("extensionBox"))->text(QAccessible::Name), "Зона");
}

// A screen reader's "press" on a link label opens it, as a click would.
TEST_F(AccessibilityTest, LinkLabelsOfferAPressAction)
{
    QAccessibleActionInterface* actions = QAccessible::queryAccessibleInterface(child<QWidget>("provider1SiteLink"))->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(opened.size(), 1U);
    EXPECT_TRUE(opened[0].starts_with("http://home.example/go.php?url=")) << opened[0];
}

TEST_F(AccessibilityTest, TabWalksEachPageInItsOrder)
{
    QStringList providers = {"provider1NameLink"};
    for (int row = 1; row <= 9; ++row)
        providers << QString("provider%1DetailsLink").arg(row) << QString("provider%1SiteLink").arg(row);
    const QStringList pages[] = {
        {"addressEdit", "lookUpAddressButton", "nameEdit", "checkDomainButton", "extensionBox", "dotEdit", "registrationLink", "booksLink", "homeSiteLink"},
        {"resultView"},
        {"aboutHomeSiteLink", "supportMailLink"},
        providers,
    };
    auto* pageControl = child<QTabWidget>("pages");
    for (int page = 0; page < 4; ++page) {
        pageControl->setCurrentIndex(page);
        const QStringList& expected = pages[page];
        child<QWidget>(expected.front().toUtf8().constData())->setFocus(Qt::TabFocusReason);
        QStringList walked;
        for (int step = 0; step < 2 * expected.size() + 4; ++step) {
            const QString name = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            if (pageControl->widget(page)->isAncestorOf(QApplication::focusWidget()) && !walked.contains(name))
                walked << name;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        EXPECT_EQ(walked, expected) << "page " << page + 1;
    }
}

TEST_F(AccessibilityTest, LinkLabelsOpenWithEnterAndSpace)
{
    child<QTabWidget>("pages")->setCurrentIndex(3);
    child<QWidget>("provider1SiteLink")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    child<QTabWidget>("pages")->setCurrentIndex(0);
    child<QWidget>("registrationLink")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);

    ASSERT_EQ(opened.size(), 2U);
    EXPECT_TRUE(opened[0].starts_with("http://home.example/go.php?url=")) << opened[0];
    EXPECT_EQ(opened[1], "http://home.example/click.php");
}

TEST_F(AccessibilityTest, FocusedLinkShowsTheFocusColourAndReadsAsALink)
{
    QWidget* link = child<QWidget>("registrationLink");
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(link);
    EXPECT_EQ(accessible->role(), QAccessible::Link);
    EXPECT_EQ(accessible->text(QAccessible::Name), "ЗДЕСЬ");

    // The colour most of the label is painted in: its background, wherever
    // the Qt version puts the caption's glyphs.
    const auto background = [link] {
        const QImage image = link->grab().toImage();
        std::map<QRgb, int> counts;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ++counts[image.pixel(x, y)];
        return QColor(std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                          return a.second < b.second;
                      })->first);
    };
    const QColor focusColour("#dde6ff");
    EXPECT_NE(background(), focusColour);
    link->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(background(), focusColour);
}

} // namespace
} // namespace setezor
