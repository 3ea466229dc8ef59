#include "app/main_window.h"
#include "app/qt_translations.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

// Starts like the real program and quits once the window has been shown and
// painted, so that a benchmark can time start-up.
int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    setezor::installRussianQtTranslations(application);
    application.setWindowIcon(QIcon(":/icons/setezor.svg"));
    setezor::TForm1 Form1;
    Form1.show();
    QTimer::singleShot(0, &application, &QApplication::quit);
    return application.exec();
}
