// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_look.h"
#include "support/window_fixture.h"

#include <QApplication>
#include <QPalette>

#include <gtest/gtest.h>

#include <iostream>

// The roles' colours against the window they are read on: the designed
// ones on a light palette, the palette's own, readable, on a dark one.

namespace setezor {
namespace {

class WindowLookTest : public testing::WindowFixture {
protected:
    void TearDown() override { QApplication::setPalette(QPalette()); }

    // The contrast of each kind of control's text on its window.
    double contrastOf(const char* name)
    {
        const QPalette palette = child<QWidget>(name)->palette();
        return contrastBetween(palette.color(QPalette::WindowText), palette.color(QPalette::Window));
    }
};

TEST_F(WindowLookTest, OnADarkPaletteLinksNamesAndHintsAreReadable)
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Link, QColor(0x29, 0x80, 0xb9)); // Breeze Dark's link colour
    dark.setColor(QPalette::PlaceholderText, QColor(0x70, 0x70, 0x70));
    QApplication::setPalette(dark);
    makeForm(nullptr);

    for (const char* name : {"registrationLink", "homeSiteLink", "provider1NameLink", "provider1SiteLink", "addressExample"}) {
        const double contrast = contrastOf(name);
        std::cout << "dark palette, " << name << ": " << contrast << ":1\n";
        EXPECT_GE(contrast, 4.5) << name;
    }
}

TEST_F(WindowLookTest, OnALightPaletteTheDesignedColoursStay)
{
    makeForm(nullptr);
    EXPECT_EQ(child<QWidget>("registrationLink")->palette().color(QPalette::WindowText), QColor(0x00, 0x00, 0xff));
    EXPECT_EQ(child<QWidget>("addressExample")->palette().color(QPalette::WindowText), QColor(0x80, 0x80, 0x80));
    for (const char* name : {"registrationLink", "provider1NameLink", "addressExample"})
        std::cout << "light palette, " << name << ": " << contrastOf(name) << ":1\n";
}

} // namespace
} // namespace setezor
