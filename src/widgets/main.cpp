#include "platform/log.h"
#include "platform/preferx11.h"
#include "widgets/kestrelwidgetsbundle.h"

#include <QApplication>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Pennyloft_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_DesignPlugin)

int main(int argc, char** argv) {
    preferX11(argc, argv);
    // Small windows that change a few times an hour: Qt Quick's software renderer draws them without a GL
    // context, whose driver (under Mesa's llvmpipe, a whole compiler) would hold most of the program's
    // memory.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pennyloft Widgets"));
    QApplication::setDesktopFileName(QStringLiteral("com.pennyloft.app.widgets"));
    // Closing the gallery or the chooser is not the end; the host says when nothing is left.
    QApplication::setQuitOnLastWindowClosed(false);
    Log::install();
    return KestrelWidgetsBundle::run(app);
}
