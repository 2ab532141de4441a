#include "app/appmodelforeign.h"
#include "app/appshell.h"
#include "app/appupdater.h"
#include "app/commandline.h"
#include "app/desktopstatus.h"
#include "app/quietalertoutlets.h"
#include "core/appmodel.h"
#include "core/ingest/keychainstore.h"
#include "core/systemscheduler.h"
#include "design/motion.h"
#include "design/theme.h"
#include "model/clock.h"
#include "model/fxservice.h"
#include "platform/log.h"
#include "platform/singleinstance.h"
#include "platform/userdefaults.h"
#include "wizard/iconimage.h"

#include <QApplication>
#include <QDBusConnection>
#include <QIcon>
#include <QNetworkAccessManager>
#include <QQmlEngine>
#include <QSystemTrayIcon>
#include <QtQml/qqmlextensionplugin.h>

#include <csignal>
#include <cstring>

Q_IMPORT_QML_PLUGIN(Pennyloft_AppPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_SharingPlugin)

namespace {

bool platformRequested(int argc, char** argv) {
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strncmp(argv[i], "-platform=", 10) == 0)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    // A reader of standard error that went away must not end the application; writes then just fail.
    std::signal(SIGPIPE, SIG_IGN);

    // Before the display is opened, so that --help and --version work without one.
    {
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        QTextStream out(stdout);
        if (CommandLine::answerInformational(arguments, out))
            return 0;
    }

    // X11 (or XWayland) is what the island's always-on-top, non-focusing panels need.
    if (qEnvironmentVariableIsSet("DISPLAY") && !platformRequested(argc, argv))
        qputenv("QT_QPA_PLATFORM", "xcb");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pennyloft"));
    QApplication::setDesktopFileName(QStringLiteral("com.pennyloft.app"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/app/pennyloft.svg")));
    Log::install();
    // A second launch brings the running copy forward and ends here, before it opens the store.
    SingleInstance instance(QDBusConnection::sessionBus(), SingleInstance::defaultLockFolder());
    if (!instance.claim())
        return 0;
    Theme::installOnApplication();

    QNetworkAccessManager network;
    SystemScheduler scheduler;
    KeychainStore& keychain = KeychainStore::shared();
    AppModel model(UserDefaults::standard(),
                   AppModel::LiveServices{.keychain = keychain,
                                          .rates = FXService::shared(),
                                          .network = network,
                                          .scheduler = scheduler,
                                          .clock = Clock::system(),
                                          .outlets = quietAlertOutlets(),
                                          .thumbnail = downscaledPNG,
                                          .reducedMotion = [] { return Motion::reduced(); }});
    AppUpdater updater(UpdaterConfiguration::fromBuild(), UserDefaults::standard(), network);
    DesktopStatus status(model, keychain, QDBusConnection::sessionBus());
    AppModelForeign::instance = &model;
    AppUpdater::setProcessInstance(&updater);
    DesktopStatus::setProcessInstance(&status);

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    AppShell shell(engine, model, updater);
    QObject::connect(&instance, &SingleInstance::activationRequested, &shell, &AppShell::openMainWindow);
    // The tray item keeps the application reachable after its last window closes; without a tray there
    // would be no way back, so closing the last window then quits.
    QApplication::setQuitOnLastWindowClosed(!QSystemTrayIcon::isSystemTrayAvailable());
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        qCInfo(Log::app) << "No system tray: closing the last window quits";

    // Opening the window runs its root task: the widget snapshot, a revision bump and, once the event loop
    // runs, the live core's start.
    shell.openMainWindow();
    return QApplication::exec();
}
