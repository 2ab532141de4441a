#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <cstdio>
#include <memory>

// The floors of the shell's benchmarks: an empty Qt Quick window of the main window's size that says when
// its first frame is on screen, then ends. With "3d" the window holds an empty Qt Quick 3D view; with
// "stay" it stays open until it is ended, so that its resident size can be read.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const bool stay = arguments.contains(QStringLiteral("stay"));
    QQuickWindow window;
    window.resize(1240, 860);
    QQmlEngine engine;
    std::unique_ptr<QQuickItem> view;
    if (arguments.contains(QStringLiteral("3d"))) {
        QQmlComponent component(&engine);
        component.setData("import QtQuick3D\nView3D { PerspectiveCamera {} }", QUrl());
        view.reset(qobject_cast<QQuickItem*>(component.create()));
        if (!view) {
            std::fputs(qPrintable(component.errorString()), stderr);
            return 1;
        }
        view->setParentItem(window.contentItem());
        view->setSize(window.size());
    }
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &app,
        [stay] {
            std::fputs("first frame\n", stdout);
            std::fflush(stdout);
            if (!stay)
                QCoreApplication::quit();
        },
        Qt::SingleShotConnection);
    window.show();
    return QGuiApplication::exec();
}
