// Every file the application writes of the user's is the user's alone, whatever the umask and whatever an
// earlier version left behind; folders the desktop shares with other programs keep their own mode.
#include "model/store.h"
#include "model/storecontext.h"
#include "platform/appgroup.h"
#include "platform/loginitem.h"
#include "platform/singleinstance.h"
#include "platform/userdefaults.h"
#include "salefixtures.h"
#include "shared/widget/widgetsnapshot.h"
#include "support/temporaryhome.h"

#include <QDBusConnection>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

int modeOf(const QString& path) {
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return int(info.st_mode & 07777);
}

void leave(const QString& path, int mode) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("{}");
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
}

void makeFolder(const QString& path, int mode) {
    ASSERT_TRUE(QDir().mkpath(path));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
}

// The folder and everything below it, each with its mode.
QList<std::pair<QString, int>> modesBelow(const QString& folder) {
    QList<std::pair<QString, int>> modes{{folder, modeOf(folder)}};
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        modes.append({path, modeOf(path)});
    }
    return modes;
}

class PrivateFilesTest : public testing::Test {
protected:
    ~PrivateFilesTest() override { ::umask(m_previousMask); }

private:
    // The umask many desktops start programs with, set before the home is made.
    mode_t m_previousMask = ::umask(022);

protected:
    TemporaryHome home;
};

TEST_F(PrivateFilesTest, EveryFileOfOursIs0600InA0700Folder) {
    const QString config = QDir(home.configPath()).filePath("pennyloft");
    const QString data = AppGroup::containerPath();
    const QString defaultsPath = QDir(config).filePath("defaults.json");
    // What an earlier version left open to everyone.
    makeFolder(config, 0755);
    makeFolder(data, 0755);
    leave(defaultsPath, 0644);
    leave(QDir(data).filePath("widget-snapshot.json"), 0644);
    // Folders the desktop shares with other programs.
    makeFolder(QDir(home.configPath()).filePath("autostart"), 0755);
    QTemporaryDir runtime;
    ASSERT_EQ(::chmod(QFile::encodeName(runtime.path()).constData(), 0755), 0);

    UserDefaults defaults(defaultsPath);
    EXPECT_EQ(modeOf(config), 0700) << "tightened when opened";
    EXPECT_EQ(modeOf(defaultsPath), 0600) << "tightened when opened";

    defaults.set("privacyMode", true);
    {
        const auto store = Store::makeSharedContainer(false);
        store->mainContext().insert(fixtureApp("Kite", 0));
        WidgetSnapshot::write(WidgetSnapshot::empty(), WidgetSnapshot::fileURL());
        LoginItem("/usr/bin/pennyloft").registerItem();
        SingleInstance instance(QDBusConnection(QStringLiteral("none")), runtime.path());
        ASSERT_TRUE(instance.claim());

        for (const QString& folder : {config, data}) {
            for (const auto& [path, mode] : modesBelow(folder))
                EXPECT_EQ(mode, QFileInfo(path).isDir() ? 0700 : 0600) << path.toStdString();
        }
        EXPECT_EQ(modeOf(QDir(data).filePath("Kestrel.sqlite-wal")), 0600);
        EXPECT_EQ(modeOf(LoginItem::entryPath()), 0600);
        EXPECT_EQ(modeOf(QFileInfo(LoginItem::entryPath()).absolutePath()), 0755);
        EXPECT_EQ(modeOf(QDir(runtime.path()).filePath(SingleInstance::serviceName + ".lock")), 0600);
        EXPECT_EQ(modeOf(runtime.path()), 0755);
    }
}

TEST_F(PrivateFilesTest, FoldersMadeFreshAre0700AndFiles0600) {
    const QString defaultsPath = QDir(home.configPath()).filePath("pennyloft/defaults.json");
    UserDefaults(defaultsPath).set("privacyMode", true);
    WidgetSnapshot::write(WidgetSnapshot::empty(), WidgetSnapshot::fileURL());
    EXPECT_EQ(modeOf(QFileInfo(defaultsPath).absolutePath()), 0700);
    EXPECT_EQ(modeOf(defaultsPath), 0600);
    EXPECT_EQ(modeOf(AppGroup::containerPath()), 0700);
    EXPECT_EQ(modeOf(*WidgetSnapshot::fileURL()), 0600);
    // The parents are the desktop's, made as the system makes them.
    EXPECT_EQ(modeOf(home.configPath()), 0755);
}

} // namespace
