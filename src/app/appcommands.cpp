/*
 * Backs the menu commands with one description of the screens and thin calls into the model, the
 * updater and the shell. Titles, symbols and shortcuts are worked out from the enum and gathered
 * by screens(), whose stored names are what showScreen() takes back. Screen commands go through
 * the model, while the settings and about windows are reached through the current shell and do
 * nothing when there is none.
 */
#include "app/appcommands.h"

#include "app/appmodelforeign.h"
#include "app/appshell.h"
#include "app/appupdater.h"
#include "core/appmodel.h"

#include <QCoreApplication>
#include <QVariantMap>

AppCommands::AppCommands(AppModel& model, AppUpdater& updater, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_updater(updater) {}

AppCommands* AppCommands::create(QQmlEngine* engine, QJSEngine* js) {
    // Both instances must be set before QML first asks for this singleton, since they are
    // dereferenced here. The new object has no parent; the QML engine owns it.
    return new AppCommands(*AppModelForeign::create(engine, js), *AppUpdater::create(engine, js));
}

QString AppCommands::title(SidebarItem item) {
    switch (item) {
    case SidebarItem::myTree:
        return QStringLiteral("My Tree");
    case SidebarItem::overview:
        return QStringLiteral("Overview");
    case SidebarItem::milestones:
        return QStringLiteral("Milestones");
    case SidebarItem::liveFeed:
        return QStringLiteral("Live Feed");
    case SidebarItem::apps:
        return QStringLiteral("Apps");
    case SidebarItem::settings:
        return QStringLiteral("Settings");
    }
    // The switch has no default, so that the compiler can warn when a screen is added without a
    // title.
    Q_UNREACHABLE();
}

QString AppCommands::symbol(SidebarItem item) {
    switch (item) {
    case SidebarItem::myTree:
        return QStringLiteral("tree");
    case SidebarItem::overview:
        return QStringLiteral("chart.xyaxis.line");
    case SidebarItem::milestones:
        return QStringLiteral("flag.checkered");
    case SidebarItem::liveFeed:
        return QStringLiteral("dot.radiowaves.left.and.right");
    case SidebarItem::apps:
        return QStringLiteral("square.stack.3d.up");
    case SidebarItem::settings:
        return QStringLiteral("gearshape");
    }
    Q_UNREACHABLE();
}

QString AppCommands::shortcut(SidebarItem item) {
    // Follows the enum's numeric value: value 0 gives "Ctrl+1" and value 5 "Ctrl+6", so reordering
    // the enum moves the shortcuts.
    return QStringLiteral("Ctrl+%1").arg(static_cast<int>(item) + 1);
}

QVariantList AppCommands::screens() const {
    QVariantList list;
    for (SidebarItem item : allCases<SidebarItem>()) {
        list.append(QVariantMap{{QStringLiteral("item"), storedText(item)},
                                {QStringLiteral("title"), title(item)},
                                {QStringLiteral("symbol"), symbol(item)},
                                {QStringLiteral("shortcut"), shortcut(item)}});
    }
    return list;
}

void AppCommands::addApp() {
    // The screen and the request are set before the window opens, so that both are in place when
    // its content is built.
    m_model.selectSidebarItem(SidebarItem::apps);
    m_model.setPendingAddApp(true);
    m_model.openMainWindow();
}

void AppCommands::showScreen(const QString& item) {
    if (const auto screen = fromStoredText<SidebarItem>(item))
        showScreen(*screen);
}

void AppCommands::showScreen(SidebarItem item) {
    m_model.selectSidebarItem(item);
    m_model.openMainWindow();
}

void AppCommands::checkForUpdates() {
    m_updater.checkForUpdates();
}

QStringList AppCommands::bundledLicences() {
    return {QStringLiteral("Lato type by Łukasz Dziedzic, SIL Open Font License 1.1."),
            QStringLiteral("DejaVu Sans Mono by the DejaVu fonts team, Bitstream Vera Fonts licence with "
                           "the DejaVu changes in the public domain."),
            QStringLiteral("Adwaita symbolic icons by the GNOME Project, CC BY-SA 3.0.")};
}

void AppCommands::openSettings() {
    if (AppShell* shell = AppShell::current())
        shell->openSettingsWindow();
}

void AppCommands::showAbout() {
    if (AppShell* shell = AppShell::current())
        shell->openAboutWindow();
}

void AppCommands::quit() {
    QCoreApplication::quit();
}
