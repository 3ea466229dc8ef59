// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QCoreApplication;

namespace setezor {

// Every text of the window is Russian, so the words Qt draws itself (context
// menus, standard buttons and dialogs) are Russian too, whatever the desktop's
// language. Without Qt's translations installed they stay English.
void installRussianQtTranslations(QCoreApplication& application);

} // namespace setezor
