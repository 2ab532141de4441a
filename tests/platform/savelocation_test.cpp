#include "platform/savelocation.h"

#include "support/temporaryhome.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// A home of the test's own, with no folders of its kind until the test makes them.
class FreshHome : public testing::Test {
protected:
    FreshHome()
        : m_previous(qgetenv("HOME")) {
        qputenv("HOME", home.path().toUtf8());
    }
    ~FreshHome() override { qputenv("HOME", m_previous); }

    QTemporaryDir home;
    // No user-dirs.dirs: the folders are the home's own Pictures and Documents.
    TemporaryHome config;

private:
    QByteArray m_previous;
};

TEST_F(FreshHome, AFolderThatIsNotThereProposesHome) {
    EXPECT_EQ(SaveLocation::proposedFolder(QStandardPaths::PicturesLocation), home.path());
    EXPECT_EQ(SaveLocation::proposedFolder(QStandardPaths::DocumentsLocation), home.path());

    ASSERT_TRUE(QDir(home.path()).mkdir("Pictures"));
    EXPECT_EQ(SaveLocation::proposedFolder(QStandardPaths::PicturesLocation), home.path() + "/Pictures");
    EXPECT_EQ(SaveLocation::proposedFolder(QStandardPaths::DocumentsLocation), home.path());

    // A file by the folder's name is no folder to save in.
    QFile documents(home.path() + "/Documents");
    ASSERT_TRUE(documents.open(QIODevice::WriteOnly));
    EXPECT_EQ(SaveLocation::proposedFolder(QStandardPaths::DocumentsLocation), home.path());
}

TEST(SaveLocation, TheDialogsAnswerAsALocalPath) {
    struct Case {
        const char* name;
        QUrl answer;
        QString path;
    };
    const Case cases[] = {
        {"a file URL", QUrl::fromLocalFile("/home/ada/Pictures/card.png"), "/home/ada/Pictures/card.png"},
        {"a bare absolute path, as Qt's own dialog gives a typed name", QUrl("/home/ada/missing/card.png"),
         "/home/ada/missing/card.png"},
        {"a relative name", QUrl("card.png"), ""},
        {"another scheme", QUrl("https://example.com/card.png"), ""},
        {"nothing", QUrl(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SaveLocation::localPath(c.answer), c.path);
    }
}

} // namespace
