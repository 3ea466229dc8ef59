// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_look.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>

namespace setezor {

namespace {

// An entry that gives no pixel size gets 11, the size useDesignedFont sets everywhere, and an
// entry without a colour leaves the control's own text colour alone.
struct RoleLook {
    std::string_view role;
    int pixelSize = 11;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::optional<QColor> colour = std::nullopt;
};

const QColor blue(0x00, 0x00, 0xff);
// Where a colour must be read against the window: the usual floor (WCAG 2, AA).
constexpr double readableContrast = 4.5;
// A link label with keyboard focus is drawn on this.
const QColor focusBackground(0xdd, 0xe6, 0xff);

// The entries copy `blue`, so it has to stay defined above them: objects at namespace scope in one
// file are initialised in the order they are written.
const std::array looks = {
    RoleLook{.role = "hint", .colour = QColor(0x80, 0x80, 0x80)},
    RoleLook{.role = "heading", .bold = true},
    RoleLook{.role = "link", .underline = true, .colour = blue},
    RoleLook{.role = "site-link", .pixelSize = 13, .underline = true, .colour = blue},
    RoleLook{.role = "site", .pixelSize = 13, .colour = blue},
    RoleLook{.role = "title", .pixelSize = 16, .bold = true, .italic = true},
    // The providers page: the names black and bold, the links blue.
    RoleLook{.role = "provider-name", .pixelSize = 13, .bold = true, .colour = Qt::black},
    RoleLook{.role = "provider-link", .pixelSize = 13, .colour = blue},
};

// WCAG 2's relative luminance and contrast ratio.
double luminanceOf(const QColor& colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

// On a dark palette (its window darker than its text) the designed colours
// would be unreadable: each role takes its colour from the palette (links
// the palette's link colour, names its text colour, hints its placeholder
// colour), made lighter until it reaches readableContrast on the window.
// On a light palette the designed colours stay.
bool isDarkPalette(const QPalette& palette)
{
    return luminanceOf(palette.color(QPalette::Window)) < luminanceOf(palette.color(QPalette::WindowText));
}

QColor readableOn(QColor colour, const QColor& background)
{
    for (int step = 0; step < 100 && contrastBetween(colour, background) < readableContrast; ++step)
        colour = QColor::fromHslF(colour.hslHueF() < 0 ? 0 : colour.hslHueF(), colour.hslSaturationF(),
                                  std::min(1.0, colour.lightnessF() + 0.02));
    return colour;
}

QColor paletteColourFor(std::string_view role, const QPalette& palette)
{
    if (role == "hint")
        return palette.color(QPalette::PlaceholderText);
    if (role == "provider-name")
        return palette.color(QPalette::WindowText);
    return palette.color(QPalette::Link);
}

QFont designedFont(int pixelSize)
{
    QFont font("Liberation Sans Narrow");
    font.setPixelSize(pixelSize);
    return font;
}

void applyRole(QWidget& control, const RoleLook& look)
{
    QFont font = designedFont(look.pixelSize);
    font.setBold(look.bold);
    font.setItalic(look.italic);
    font.setUnderline(look.underline);
    control.setFont(font);
    QPalette palette = control.palette();
    const bool dark = isDarkPalette(palette);
    if (look.colour) {
        palette.setColor(QPalette::WindowText,
                         dark ? readableOn(paletteColourFor(look.role, palette), palette.color(QPalette::Window)) : *look.colour);
    }
    if (!dark)
        palette.setColor(QPalette::Highlight, focusBackground);
    control.setPalette(palette);
}

} // namespace

double contrastBetween(const QColor& one, const QColor& other)
{
    const double a = luminanceOf(one), b = luminanceOf(other);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

void useDesignedFont(QWidget& window)
{
    QApplication::setFont(designedFont(11));
    window.setFont(designedFont(11));
}

void applyRoleLooks(QWidget& window)
{
    // findChildren goes down through nested controls as well, but leaves out the window itself. It
    // finds what exists now, so controls created after this call keep their plain look.
    for (QWidget* control : window.findChildren<QWidget*>()) {
        const QVariant role = control->property("role");
        if (!role.isValid())
            continue;
        const std::string name = role.toString().toStdString();
        // A role with no entry in the table changes nothing, so the control keeps the font it has.
        // Matching is exact, capitals included.
        for (const RoleLook& look : looks)
            if (look.role == name)
                applyRole(*control, look);
    }
}

} // namespace setezor
