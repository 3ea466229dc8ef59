// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_look.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QVariant>
#include <QWidget>

#include <array>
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
    // Starting from the control's present palette keeps the colours that no role touches; a fresh
    // QPalette would replace them too.
    QPalette palette = control.palette();
    if (look.colour)
        palette.setColor(QPalette::WindowText, *look.colour);
    palette.setColor(QPalette::Highlight, focusBackground);
    control.setPalette(palette);
}

} // namespace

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
