// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/message_boxes.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace setezor {
namespace {

// Opens each kind of message box and checks its icon, button, modality and texts. The call that
// shows a box blocks until it is closed, so a timer set beforehand inspects and accepts it from
// inside the box's own event loop.
TEST(MessageBoxes, AreModalWithOneOkButtonAndTheirIcon)
{
    const struct {
        void (*show)(QWidget*, const QString&, const QString&);
        QMessageBox::Icon icon;
    } boxes[] = {{showErrorBox, QMessageBox::Critical}, {showWarningBox, QMessageBox::Warning}};
    for (const auto& kind : boxes) {
        QMessageBox* seen = nullptr;
        QMessageBox::Icon icon{};
        QMessageBox::StandardButtons buttons{};
        Qt::WindowModality modality{};
        QString caption;
        QString text;
        QTimer::singleShot(0, [&] {
            seen = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!seen)
                return;
            // The properties are copied while the box is open. After the call returns, the pointer
            // is only compared with null and never followed.
            icon = seen->icon();
            buttons = seen->standardButtons();
            modality = seen->windowModality();
            caption = seen->windowTitle();
            text = seen->text();
            // Closes the box, which lets the blocked show call below return.
            seen->accept();
        });
        kind.show(nullptr, "setezor", "Connection Failed.");
        ASSERT_NE(seen, nullptr);
        EXPECT_EQ(icon, kind.icon);
        EXPECT_EQ(buttons, QMessageBox::Ok);
        EXPECT_EQ(modality, Qt::ApplicationModal);
        EXPECT_EQ(caption, "setezor");
        EXPECT_EQ(text, "Connection Failed.");
    }
}

} // namespace
} // namespace setezor
