// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_boxes.h"

#include <QMessageBox>

namespace setezor {

namespace {

void showBox(QMessageBox::Icon icon, QWidget* parent, const QString& caption, const QString& text)
{
    QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
    // Blocks every window of the application, not just the parent, so this holds with a null
    // parent too.
    box.setWindowModality(Qt::ApplicationModal);
    // Runs an event loop of its own and returns once the box is closed, so the box can live on the
    // stack.
    box.exec();
}

} // namespace

void showWarningBox(QWidget* parent, const QString& caption, const QString& text)
{
    showBox(QMessageBox::Warning, parent, caption, text);
}

void showErrorBox(QWidget* parent, const QString& caption, const QString& text)
{
    showBox(QMessageBox::Critical, parent, caption, text);
}

} // namespace setezor
