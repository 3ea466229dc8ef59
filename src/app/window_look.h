// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QColor;
class QWidget;

namespace setezor {

// The window's fonts and colours, set as fonts and palettes, not a style
// sheet: a style sheet makes every control pay for rule matching when the
// window starts.

// Every control's font: Liberation Sans Narrow at the designed pixel size
// (the designed family is not on Linux; this one keeps every caption within
// its designed size). Set on the application, so that what Qt measures with
// the application's font (the style's metrics), message boxes included,
// loads no other font engine at start, and on the window before its controls
// exist, so that they are made with it instead of changing to it.
void useDesignedFont(QWidget& window);

// The font and colour of each control that the form file gives a role
// ("link", "hint", "title", ...): the designed colours on a light palette;
// on a dark palette, the palette's own colours for links, names and hints,
// lightened to a contrast of 4.5:1 on the window where they fall short.
void applyRoleLooks(QWidget& window);

// WCAG 2's contrast ratio of two colours, 1 to 21.
double contrastBetween(const QColor& one, const QColor& other);

} // namespace setezor
