// SPDX-License-Identifier: GPL-3.0-or-later
#include "links/link_label.h"
#include "support/window_fixture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace setezor {
namespace {

class WindowDesignTest : public testing::WindowFixture {
protected:
    void SetUp() override { makeForm(nullptr); }

    // Captions are measured when their page is shown.
    void showEveryPage()
    {
        auto* pages = child<QTabWidget>("pages");
        for (int page = pages->count() - 1; page >= 0; --page)
            pages->setCurrentIndex(page);
    }
};

TEST_F(WindowDesignTest, StartsAsDesigned)
{
    EXPECT_EQ(form->windowTitle(), "Сетезор");
    EXPECT_EQ(form->size(), QSize(536, 348));
    // Placed where designed, not centred; the offscreen platform ignores the place once shown.
    EXPECT_EQ(MainWindow().pos(), QPoint(196, 106));

    auto* pages = child<QTabWidget>("pages");
    ASSERT_EQ(pages->count(), 4);
    const char* const captions[] = {"Параметры", "Результат", "О программе", "Лучшие хостинги"};
    const char* const names[] = {"lookupPage", "resultPage", "aboutPage", "providersPage"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pages->tabText(i), captions[i]);
        EXPECT_EQ(pages->widget(i)->objectName(), names[i]);
    }
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(child<QTextBrowser>("resultView")->toPlainText(), "");

    EXPECT_EQ(child<QLineEdit>("addressEdit")->text(), "");
    EXPECT_EQ(child<QLineEdit>("nameEdit")->text(), "");
    EXPECT_EQ(child<QLineEdit>("dotEdit")->text(), ".");
    EXPECT_TRUE(child<QLineEdit>("dotEdit")->isReadOnly());
    for (const char* button : {"lookUpAddressButton", "checkDomainButton"}) {
        EXPECT_EQ(child<QPushButton>(button)->text(), "Получить информацию");
        EXPECT_FALSE(child<QPushButton>(button)->autoDefault());
        EXPECT_FALSE(child<QPushButton>(button)->isDefault());
    }

    auto* extensions = child<QComboBox>("extensionBox");
    const QStringList expected = {"ru", "com.ru", "pp.ru", "org.ru", "net.ru", "msk.ru", "spb.ru", "com", "net",
                                  "org", "info", "biz", "edu", "at", "ca", "cc", "de", "cx", "fr", "co.il", "is",
                                  "it", "lt", "nu", "no", "pl", "pt", "se", "st", "to", "sh", "kz", "co.uk"};
    QStringList items;
    for (int i = 0; i < extensions->count(); ++i)
        items << extensions->itemText(i);
    EXPECT_EQ(items, expected);
    EXPECT_TRUE(extensions->isEditable());
    EXPECT_EQ(extensions->currentIndex(), -1);
    EXPECT_EQ(extensions->currentText(), "");
}

TEST_F(WindowDesignTest, ControlsStandWhereDesigned)
{
    const struct {
        const char* name;
        QRect designed;
    } controls[] = {
        {"addressGroup", {40, 32, 193, 121}}, {"addressEdit", {56, 32, 121, 21}}, {"lookUpAddressButton", {17, 80, 161, 25}},
        {"domainGroup", {264, 32, 241, 121}}, {"nameEdit", {40, 32, 121, 21}},   {"dotEdit", {160, 32, 9, 21}},
        {"extensionBox", {168, 32, 65, 21}},   {"checkDomainButton", {40, 80, 153, 25}},
    };
    for (const auto& control : controls)
        EXPECT_EQ(child<QWidget>(control.name)->geometry(), control.designed) << control.name;
}

// Labels size themselves to their caption: at the designed font sizes every
// fixed caption must fit the size it was designed for.
TEST_F(WindowDesignTest, EveryCaptionFitsItsDesignedSize)
{
    showEveryPage();
    const struct {
        const char* name;
        QRect designed;
        bool centred = false;
    } labels[] = {
        {"addressCaption", {16, 32, 34, 13}},   {"addressExample", {40, 56, 115, 13}},   {"nameCaption", {8, 32, 25, 13}},
        {"nameExample", {68, 56, 97, 13}},   {"registrationPrompt", {40, 176, 187, 13}},  {"registrationLink", {232, 176, 37, 13}},
        {"registrationHurry", {272, 176, 207, 13}}, {"booksPrompt", {48, 200, 343, 13}}, {"booksLink", {392, 200, 37, 13}},
        {"hostingPrompt", {56, 224, 401, 26}}, {"homeSiteLink", {192, 264, 115, 16}}, {"productTitle", {200, 40, 122, 20}, true},
        {"freeNotice", {168, 88, 165, 13}, true}, {"moreInfoNotice", {104, 120, 308, 26}}, {"aboutHomeSiteLink", {208, 160, 115, 16}},
        {"supportNotice", {72, 216, 405, 13}}, {"supportMailLink", {192, 240, 156, 16}}, {"provider1DetailsLink", {184, 40, 83, 16}},
    };
    for (const auto& label : labels) {
        const QWidget* shown = child<QWidget>(label.name);
        if (shown->property("wordWrap").toBool()) {
            EXPECT_EQ(shown->geometry(), label.designed) << label.name;
            EXPECT_LE(shown->heightForWidth(label.designed.width()), label.designed.height()) << label.name;
            continue;
        }
        EXPECT_LE(shown->width(), label.designed.width()) << label.name;
        EXPECT_EQ(shown->y(), label.designed.y()) << label.name;
        if (label.centred)
            EXPECT_NEAR(shown->geometry().center().x(), label.designed.center().x(), 1) << label.name;
        else
            EXPECT_EQ(shown->x(), label.designed.x()) << label.name;
    }
}

TEST_F(WindowDesignTest, NoCaptionOverlapsAnotherControl)
{
    showEveryPage();
    for (const QWidget* label : form->findChildren<QWidget*>()) {
        if (!qobject_cast<const QLabel*>(label) && !qobject_cast<const LinkLabel*>(label))
            continue;
        if (label->objectName().isEmpty() || label->objectName().startsWith("qt_"))
            continue;
        for (const QWidget* sibling : label->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (sibling != label) {
                EXPECT_FALSE(label->geometry().intersects(sibling->geometry()))
                    << label->objectName().toStdString() << " overlaps " << sibling->objectName().toStdString();
            }
        }
    }
}

TEST_F(WindowDesignTest, TabOrderFollowsTheDesign)
{
    const QStringList expected = {"addressEdit", "lookUpAddressButton", "nameEdit", "checkDomainButton", "extensionBox", "dotEdit"};
    QStringList order;
    QWidget* widget = child<QWidget>("addressEdit");
    do {
        if (expected.contains(widget->objectName()))
            order << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != child<QWidget>("addressEdit"));
    EXPECT_EQ(order, expected);
}

TEST_F(WindowDesignTest, ResizingMovesOnlyTheTabControlAndTheResultView)
{
    auto* pages = child<QTabWidget>("pages");
    pages->setCurrentIndex(1);
    form->resize(800, 600);
    QCoreApplication::processEvents();

    EXPECT_EQ(pages->size(), QSize(800, 600));
    const QWidget* view = child<QWidget>("resultView");
    EXPECT_EQ(view->size(), view->parentWidget()->size());
    EXPECT_GT(view->width(), 780);
    EXPECT_EQ(child<QWidget>("domainGroup")->geometry(), QRect(264, 32, 241, 121));
    EXPECT_EQ(child<QWidget>("supportNotice")->pos(), QPoint(72, 216));
}

} // namespace
} // namespace setezor
