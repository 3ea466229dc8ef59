// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace setezor {

void installRussianQtTranslations(QCoreApplication& application)
{
    auto* translator = new QTranslator(&application);
    // Installed only if the file loads; otherwise the translator stays idle. Either way the
    // application, as its parent, deletes it.
    if (translator->load("qtbase_ru", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}

} // namespace setezor
