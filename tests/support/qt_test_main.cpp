// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/qt_translations.h"

#include <QApplication>

#include <gtest/gtest.h>

// Tests that need Qt run with an application object on the offscreen
// platform, with Qt's own words in Russian as the program has them.
int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    setezor::installRussianQtTranslations(application);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
