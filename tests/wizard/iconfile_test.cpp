/*
 * Checks that readIconFile returns the bytes of a regular file of up to iconFileMaxBytes, also
 * through a symbolic link, and nullopt for a larger file or one that is missing or not regular.
 */
#include "wizard/iconfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class IconFileTest : public testing::Test {
protected:
    QString write(const QString& name, qint64 size) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'x'));
        return path;
    }

    QTemporaryDir dir;
};

TEST_F(IconFileTest, ReadsRegularFilesUpToTheLimit) {
    EXPECT_EQ(readIconFile(write("small.png", 3)), QByteArray("xxx"));
    // An empty file is read successfully: the result holds an empty array and isn't nullopt.
    EXPECT_EQ(readIconFile(write("empty.png", 0)), QByteArray());
    EXPECT_EQ(readIconFile(write("limit.png", iconFileMaxBytes))->size(), iconFileMaxBytes);
    const QString link = dir.filePath("link.png");
    ASSERT_TRUE(QFile::link(dir.filePath("small.png"), link));
    EXPECT_EQ(readIconFile(link), QByteArray("xxx"));
}

TEST_F(IconFileTest, RefusesWhatIsNoSmallRegularFile) {
    const QString fifo = dir.filePath("pipe.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Returns at once: a FIFO without a writer would block a plain open or read forever.
    EXPECT_EQ(readIconFile(fifo), std::nullopt);
    EXPECT_EQ(readIconFile(write("huge.png", iconFileMaxBytes + 1)), std::nullopt);
    EXPECT_EQ(readIconFile(dir.path()), std::nullopt);
    EXPECT_EQ(readIconFile(dir.filePath("missing.png")), std::nullopt);
    // The device reports no size yet never ends, so a check of the size alone would let it through
    // and reading to the end wouldn't finish.
    EXPECT_EQ(readIconFile("/dev/zero"), std::nullopt);
}

} // namespace
