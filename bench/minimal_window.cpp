// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <cstring>
#include <iostream>

// The peer of the start-up benchmark: a Qt Widgets program with one empty
// window. With --caption the window shows one line of text, which is what
// loads the font database: a reference for what any window with text pays.
// Says so on its standard output once shown, as the start-up probe does.
int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(536, 348);
    if (argc > 1 && std::strcmp(argv[1], "--caption") == 0)
        new QLabel("Сетезор", &window);
    window.show();
    QTimer::singleShot(0, &application, [] {
        std::cout << "shown" << std::endl;
        QApplication::quit();
    });
    return application.exec();
}
