// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application_icon.h"
#include "app/main_window.h"
#include "app/qt_translations.h"

#include <QApplication>
#include <QTimer>

#include <iostream>

// Starts like the real program, says so on its standard output once the
// window has been shown and painted, and quits, so that a benchmark can time
// start-up.
int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    setezor::installRussianQtTranslations(application);
    application.setWindowIcon(setezor::applicationIcon());
    setezor::MainWindow window;
    window.show();
    QTimer::singleShot(0, &application, [] {
        std::cout << "shown" << std::endl;
        QApplication::quit();
    });
    return application.exec();
}
