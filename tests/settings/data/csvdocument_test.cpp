// The export file as bytes on disk: what is written reads back unchanged, and what this application could
// not have written reads as empty text.
#include "settings/csvdocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString writeBytes(const QTemporaryDir& folder, const QByteArray& bytes) {
    const QString path = folder.filePath("file.csv");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    return path;
}

TEST(CSVDocument, WrittenTextReadsBackExactly) {
    QTemporaryDir folder;
    const QString texts[] = {
        QString(),
        QStringLiteral("id,app\r\n"),
        QStringLiteral("id,app\r\ns1,\"Café, \"\"Pro\"\"\"\r\ns2,日本語 🌳\r\n"),
        // A byte-order mark that is part of the text stays part of it.
        QStringLiteral("\uFEFFid\r\n"),
    };
    for (const QString& text : texts) {
        const QString path = folder.filePath("sales.csv");
        CSVDocument{text}.write(path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), text.toUtf8());
        EXPECT_EQ(CSVDocument::read(path).text, text);
    }
}

TEST(CSVDocument, WhatCannotBeReadAsUTF8IsEmptyText) {
    QTemporaryDir folder;
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"Latin-1", QByteArray("caf\xE9\r\n")},
        {"a cut sequence", QByteArray("id\r\n\xE6\x97")},
        {"an overlong slash", QByteArray("\xC0\xAF")},
        {"an encoded surrogate", QByteArray("\xED\xA0\x80")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CSVDocument::read(writeBytes(folder, c.bytes)).text, QString());
    }
}

TEST(CSVDocument, NoRegularFileOrTooLargeAFileIsEmptyText) {
    QTemporaryDir folder;
    EXPECT_EQ(CSVDocument::read(folder.filePath("missing.csv")).text, QString());
    EXPECT_EQ(CSVDocument::read(folder.path()).text, QString());
    EXPECT_EQ(CSVDocument::read("/dev/zero").text, QString());

    // Sparse: the size is there without the disk being filled.
    const QString path = writeBytes(folder, "id\r\n");
    QFile file(path);
    ASSERT_TRUE(file.resize(CSVDocument::readLimit + 1));
    EXPECT_EQ(CSVDocument::read(path).text, QString());
}

// The reason is the system's, and what was at the path stays.
TEST(CSVDocument, AFailedWriteIsReportedAndReplacesNothing) {
    QTemporaryDir folder;
    const QString kept = folder.filePath("kept");
    ASSERT_TRUE(QDir().mkpath(kept));
    for (const QString& path : {folder.filePath("gone/sales.csv"), kept}) {
        SCOPED_TRACE(path.toStdString());
        try {
            CSVDocument{"id\r\n"}.write(path);
            ADD_FAILURE() << "written";
        } catch (const CSVWriteError& error) {
            EXPECT_FALSE(error.text().isEmpty());
        }
    }
    EXPECT_TRUE(QFileInfo(kept).isDir());
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("gone")));
}

} // namespace
