#include "platform/userdefaults.h"

#include "support/temporaryhome.h"

#include <QDir>
#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

TEST(UserDefaults, TypesSurviveARoundTripThroughTheFile) {
    TemporaryHome home;
    const QString path = QDir(home.configPath()).filePath("pennyloft/defaults.json");
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, Qt::UTC);
    {
        UserDefaults defaults(path);
        defaults.set("flag", true);
        defaults.set("count", qint64(1320));
        defaults.set("ratio", 2.0);
        defaults.set("name", QString("chaching"));
        defaults.set("blob", QByteArray("\x00\x01\xff", 3));
        defaults.set("when", when);
        defaults.set("keys", QStringList{"a", "b"});
    }
    UserDefaults reread(path);
    EXPECT_EQ(reread.boolean("flag"), true);
    EXPECT_EQ(reread.integer("count"), 1320);
    EXPECT_EQ(reread.value("ratio"), UserDefaults::Value(2.0)); // stays a double
    EXPECT_EQ(reread.string("name"), "chaching");
    EXPECT_EQ(reread.bytes("blob"), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(reread.date("when"), when);
    EXPECT_EQ(reread.stringList("keys"), (QStringList{"a", "b"}));
    EXPECT_FALSE(reread.string("count").has_value()); // no cross-type reading
}

TEST(UserDefaults, RegisteredValuesAnswerUntilTheUserSetsOne) {
    TemporaryHome home;
    UserDefaults defaults(QDir(home.configPath()).filePath("d.json"));
    defaults.registerDefaults({{"alertStyle", QString("both")}});
    EXPECT_EQ(defaults.string("alertStyle"), "both");
    EXPECT_FALSE(defaults.hasStoredValue("alertStyle"));

    QSignalSpy spy(&defaults, &UserDefaults::changed);
    defaults.set("alertStyle", QString("island"));
    defaults.set("alertStyle", QString("island")); // unchanged: no second signal
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(defaults.string("alertStyle"), "island");
    defaults.remove("alertStyle");
    EXPECT_EQ(defaults.string("alertStyle"), "both");
}

TEST(UserDefaults, AnUnreadableFileStartsEmpty) {
    TemporaryHome home;
    const QString path = QDir(home.configPath()).filePath("broken.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[1, 2");
    file.close();
    UserDefaults defaults(path);
    EXPECT_FALSE(defaults.value("anything").has_value());
}
