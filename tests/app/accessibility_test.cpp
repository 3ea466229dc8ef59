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
    const QRegularExpression ours("^(Label\\d+|Button\\d|GroupBox\\d|Edit1|ComboBox1|ipaddress|domen|WebBrowser1)$");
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
    EXPECT_EQ(QAccessible::queryAccessibleInterface(child<QWidget>("ipaddress"))->text(QAccessible::Name), "Адрес:");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(child<QWidget>("domen"))->text(QAccessible::Name), "Имя:");
}

TEST_F(AccessibilityTest, TabWalksEachPageInItsOrder)
{
    QStringList providers = {"Label16"};
    const int details[] = {26, 28, 29, 30, 31, 32, 33, 34, 35};
    const int goToSite[] = {27, 36, 37, 38, 39, 40, 41, 42, 43};
    for (int row = 0; row < 9; ++row)
        providers << QString("Label%1").arg(details[row]) << QString("Label%1").arg(goToSite[row]);
    const QStringList pages[] = {
        {"ipaddress", "Button1", "domen", "Button2", "ComboBox1", "Edit1", "Label5", "Label45", "Label8"},
        {"WebBrowser1"},
        {"Label13", "Label15"},
        providers,
    };
    auto* pageControl = child<QTabWidget>("PageControl1");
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
    child<QTabWidget>("PageControl1")->setCurrentIndex(3);
    child<QWidget>("Label27")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    child<QTabWidget>("PageControl1")->setCurrentIndex(0);
    child<QWidget>("Label5")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);

    ASSERT_EQ(opened.size(), 2U);
    EXPECT_TRUE(opened[0].starts_with("http://home.example/go.php?url=")) << opened[0];
    EXPECT_EQ(opened[1], "http://home.example/click.php");
}

TEST_F(AccessibilityTest, FocusedLinkShowsTheFocusColourAndReadsAsALink)
{
    QWidget* link = child<QWidget>("Label5");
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
