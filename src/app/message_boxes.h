// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

namespace setezor {

// Modal to the whole application, one OK button.
void showWarningBox(QWidget* parent, const QString& caption, const QString& text);
void showErrorBox(QWidget* parent, const QString& caption, const QString& text);

} // namespace setezor
