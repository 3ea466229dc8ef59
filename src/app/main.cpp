#include "app/application_icon.h"
#include "app/main_window.h"
#include "app/qt_translations.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    setezor::installRussianQtTranslations(application);
    // Ties the window to its desktop file: WM_CLASS on X11, the app id on Wayland.
    QApplication::setApplicationName("org.example.setezor");
    QApplication::setDesktopFileName("org.example.setezor");
    application.setWindowIcon(setezor::applicationIcon());
    setezor::MainWindow Form1;
    Form1.show();
    return application.exec();
}
