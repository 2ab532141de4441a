#include <QGuiApplication>
#include <QQuickWindow>

#include <cstdio>

// The floor of a start: an empty Qt Quick window that says when its first frame is on screen, then ends.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QQuickWindow window;
    window.resize(1240, 860);
    QObject::connect(&window, &QQuickWindow::frameSwapped, &app, [] {
        std::fputs("first frame\n", stdout);
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    window.show();
    return QGuiApplication::exec();
}
