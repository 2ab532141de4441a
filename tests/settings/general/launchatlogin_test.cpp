/*
 * Clicks the launch-at-login toggle in a real window and compares the switch with what lies at
 * LoginItem::entryPath(). Both tests build a ShellFixture first, then a ToggleWindow on its QML
 * engine, and read the switch and the disk after the clicks. The first goes from off to on and
 * back; the second blocks the write, expects an error text, then clears the way and clicks again.
 */
#include "shellfixture.h"

#include "platform/loginitem.h"

#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The toggle alone in a window, as the settings show it.
struct ToggleWindow {
    // Borrows the fixture's engine, so the fixture must be declared first and outlive the window.
    explicit ToggleWindow(ShellFixture& f) {
        QQmlComponent component(&f.engine);
        component.setData("import QtQuick\nimport QtQuick.Controls\nimport Pennyloft.Settings\n"
                          "ApplicationWindow { width: 420; height: 120\n"
                          "  LaunchAtLoginToggle { x: 16; y: 16; width: 388 } }",
                          QUrl("qrc:/launch-at-login-test.qml"));
        // create() hands the root object to the caller, so the unique_ptr deletes it; row and
        // control are its children and need no deleting.
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        EXPECT_TRUE(window) << component.errorString().toStdString();
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        row = window->findChild<QQuickItem*>("launchAtLoginSwitch");
        EXPECT_TRUE(row);
        // A missing row leaves control null, which is why the tests assert control before they
        // click.
        control = row ? row->findChild<QQuickItem*>("switch") : nullptr;
        EXPECT_TRUE(control);
    }

    void click() const {
        // The click is sent in window coordinates, so the centre is mapped out of the switch's
        // own.
        const QPointF centre = control->mapToScene(QPointF(control->width() / 2, control->height() / 2));
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre.toPoint());
    }

    bool checked() const { return control->property("checked").toBool(); }

    std::unique_ptr<QQuickWindow> window;
    QQuickItem* row = nullptr;
    QQuickItem* control = nullptr;
};

} // namespace

TEST(LaunchAtLoginToggle, WritesAndRemovesTheAutostartEntry) {
    ShellFixture f;
    ToggleWindow toggle(f);
    ASSERT_TRUE(toggle.control);
    EXPECT_FALSE(toggle.checked());
    EXPECT_FALSE(QFile::exists(LoginItem::entryPath()));

    toggle.click();
    EXPECT_TRUE(toggle.checked());
    QFile entry(LoginItem::entryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    // The opening quote is part of the match: the program's path must be written quoted. What
    // follows the path is left open.
    EXPECT_TRUE(
        QString::fromUtf8(entry.readAll()).contains("Exec=\"" + QCoreApplication::applicationFilePath()));
    entry.close();
    saveScreenshot(toggle.window.get(), "launch-at-login-on");

    toggle.click();
    EXPECT_FALSE(toggle.checked());
    EXPECT_FALSE(QFile::exists(LoginItem::entryPath()));
    EXPECT_TRUE(f.warnings.isEmpty()) << f.warnings.join('\n').toStdString();
}

TEST(LaunchAtLoginToggle, AFailedChangeIsShownAndTheSwitchFollowsTheEntry) {
    ShellFixture f;
    // A folder where the entry should be: no entry can be written there.
    ASSERT_TRUE(QDir().mkpath(LoginItem::entryPath()));
    ToggleWindow toggle(f);
    ASSERT_TRUE(toggle.control);
    QObject* error = toggle.window->findChild<QObject*>("launchAtLoginError");
    ASSERT_TRUE(error);

    toggle.click();
    // The click asked for on, but the switch must show the entry's real state, which is still off.
    EXPECT_FALSE(toggle.checked());
    EXPECT_TRUE(error->property("visible").toBool());
    const QString shown = error->property("text").toString();
    EXPECT_TRUE(shown.startsWith("Couldn't change the login item: ")) << shown.toStdString();
    saveScreenshot(toggle.window.get(), "launch-at-login-error");

    // With the folder gone the path is free, so the same click can now write the entry.
    ASSERT_TRUE(QDir(LoginItem::entryPath()).removeRecursively());
    toggle.click(); // a later success clears the text
    EXPECT_TRUE(toggle.checked());
    EXPECT_FALSE(error->property("visible").toBool());
}
