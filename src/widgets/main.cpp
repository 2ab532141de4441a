#include "platform/log.h"
#include "platform/preferx11.h"
#include "widgets/kestrelwidgetsbundle.h"

#include <QApplication>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Pennyloft_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_DesignPlugin)

int main(int argc, char** argv) {
    preferX11(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pennyloft Widgets"));
    QApplication::setDesktopFileName(QStringLiteral("com.pennyloft.app.widgets"));
    // Closing the gallery or the chooser is not the end; the host says when nothing is left.
    QApplication::setQuitOnLastWindowClosed(false);
    Log::install();
    return KestrelWidgetsBundle::run(app);
}
