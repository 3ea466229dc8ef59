#include "app/main_window.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    application.setWindowIcon(QIcon(":/icons/setezor.svg"));
    setezor::TForm1 Form1;
    Form1.show();
    return application.exec();
}
