#pragma once

#include "app/appshell.h"
#include "app/appupdater.h"
#include "core/appmodel.h"
#include "platform/userdefaults.h"

#include "support/temporaryhome.h"

#include <QNetworkAccessManager>
#include <QQmlEngine>
#include <QStringList>

#include <memory>
#include <optional>

class QQuickWindow;

// One application shell as main() builds it, in a temporary home, recording every QML warning.
class ShellFixture {
public:
    // `storedAutomaticChecks` is the update flag as a previous run left it; none leaves it unset.
    explicit ShellFixture(const UpdaterConfiguration& updates = {},
                          std::optional<bool> storedAutomaticChecks = std::nullopt);
    ~ShellFixture();

    // Opens the main window and waits until it is shown and active.
    QQuickWindow* openMainWindow();

    TemporaryHome home;
    UserDefaults defaults;
    std::unique_ptr<AppModel> model;
    QNetworkAccessManager network;
    std::unique_ptr<AppUpdater> updater;
    QQmlEngine engine;
    std::unique_ptr<AppShell> shell;
    QStringList warnings;
};

// Writes the window's picture as <name>.png into the screenshot folder.
void saveScreenshot(QQuickWindow* window, const QString& name);
