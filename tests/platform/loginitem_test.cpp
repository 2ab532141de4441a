/*
 * Tests registering the program to start at login, which is done by writing an autostart entry
 * file. The tests create a TemporaryHome first, so that the entry lands under its config folder,
 * and then compare status() or the file's text with what was registered.
 */
#include "platform/loginitem.h"

#include "support/temporaryhome.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(LoginItem, WritesAndRemovesTheAutostartEntry) {
    TemporaryHome home;
    const LoginItem item("/opt/Penny Loft/bin/pennyloft");
    EXPECT_EQ(item.status(), LoginItem::Status::notRegistered);
    EXPECT_TRUE(LoginItem::entryPath().startsWith(home.configPath() + "/autostart/"));

    item.registerItem();
    EXPECT_EQ(item.status(), LoginItem::Status::enabled);
    QFile file(LoginItem::entryPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString entry = QString::fromUtf8(file.readAll());
    // The path contains a space, so without the quotes the command would be split there.
    EXPECT_TRUE(entry.contains("Exec=\"/opt/Penny Loft/bin/pennyloft\"\n"));
    file.close();

    item.unregisterItem();
    EXPECT_EQ(item.status(), LoginItem::Status::notRegistered);
    item.unregisterItem(); // nothing to remove is not an error
}

TEST(LoginItem, ShellCharactersInThePathAreEscaped) {
    TemporaryHome home;
    // The quote, dollar sign, backtick and backslash must each gain a backslash inside the quoted
    // value.
    LoginItem(R"(/tmp/a"b$c`d\e)").registerItem();
    QFile file(LoginItem::entryPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(R"(Exec="/tmp/a\"b\$c\`d\\e")"));
}

TEST(LoginItem, AnEntryTheUserDisabledReadsAsNotRegistered) {
    TemporaryHome home;
    const LoginItem item("/usr/bin/pennyloft");
    item.registerItem();
    QFile file(LoginItem::entryPath());
    ASSERT_TRUE(file.open(QIODevice::Append));
    // In a desktop entry, Hidden=true means the entry counts as deleted, so status() must look at
    // the content and not only at whether the file exists.
    file.write("Hidden=true\n");
    file.close();
    EXPECT_EQ(item.status(), LoginItem::Status::notRegistered);
}

TEST(LoginItem, AnUnwritableFolderThrows) {
    TemporaryHome home;
    QFile blocker(home.configPath() + "/autostart");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    EXPECT_THROW(LoginItem("/usr/bin/pennyloft").registerItem(), LoginItemError);
}
