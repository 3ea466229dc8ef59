#include <QApplication>
#include <QTimer>
#include <QWidget>

// The peer of the start-up benchmark: a Qt Widgets program with one empty window.
int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(536, 348);
    window.show();
    QTimer::singleShot(0, &application, &QApplication::quit);
    return application.exec();
}
