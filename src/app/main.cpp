// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application_icon.h"
#include "app/main_window.h"
#include "app/qt_translations.h"

#include "build_settings.h"

#include <QApplication>

#include <cstring>
#include <iostream>

int main(int argc, char* argv[])
{
    // Answered before Qt starts: no display is needed to ask.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::cout << "setezor " << setezor::settings::version << std::endl;
        return 0;
    }
    QApplication application(argc, argv);
    setezor::installRussianQtTranslations(application);
    // Ties the window to its desktop file: WM_CLASS on X11, the app id on Wayland.
    QApplication::setApplicationName("org.example.setezor");
    QApplication::setDesktopFileName("org.example.setezor");
    application.setWindowIcon(setezor::applicationIcon());
    setezor::MainWindow window;
    window.show();
    return application.exec();
}
