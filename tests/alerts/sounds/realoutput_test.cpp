#include "alerts/sounds/soundeffectvoice.h"
#include "core/fanout/salesound.h"

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A private PulseAudio server with only a null sink: sounds play into it and nowhere else.
class NullSinkServer {
public:
    NullSinkServer() {
        m_socket = m_dir.filePath(QStringLiteral("native"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_dir.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        m_server.setProcessEnvironment(environment);
        m_server.start(QStringLiteral("pulseaudio"),
                       {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                        "--disable-shm=yes", "-L", "module-null-sink sink_name=pennyloft_test", "-L",
                        "module-native-protocol-unix auth-anonymous=1 socket=" + m_socket});
    }
    ~NullSinkServer() {
        m_server.terminate();
        m_server.waitForFinished(5000);
    }

    QString server() const { return "unix:" + m_socket; }

    // Empty when the server answers, else why it does not.
    QString startProblem() {
        if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty())
            return QStringLiteral("pulseaudio is not installed");
        const bool answered = QTest::qWaitFor([this] { return pactl({"info"}).has_value(); }, 10000);
        return answered ? QString() : QStringLiteral("pulseaudio did not start: ") + m_server.readAll();
    }

    std::optional<QString> pactl(const QStringList& arguments) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PULSE_SERVER"), server());
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral("pactl"), arguments);
        if (!process.waitForFinished(5000) || process.exitCode() != 0)
            return std::nullopt;
        return QString::fromUtf8(process.readAllStandardOutput());
    }

private:
    QTemporaryDir m_dir;
    QString m_socket;
    QProcess m_server;
};

// Runs in a ctest entry of its own: Qt reads the sound server once per process.
TEST(RealOutput, ASaleSoundPlaysIntoANullSinkToItsEnd) {
    NullSinkServer sink;
    if (const QString problem = sink.startProblem(); !problem.isEmpty())
        GTEST_SKIP() << problem.toStdString();
    qputenv("PULSE_SERVER", sink.server().toUtf8());

    std::unique_ptr<SoundVoice> voice = makeSoundEffectVoice(SaleSound::pop);
    ASSERT_NE(voice, nullptr);
    const QSoundEffect& effect = static_cast<SoundEffectVoice&>(*voice).effect();
    QSignalSpy playingChanged(&effect, &QSoundEffect::playingChanged);
    // At once, as the player does with a voice it has just made, while the file still loads.
    voice->play();
    EXPECT_TRUE(voice->playing());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return sink.pactl({"list", "short", "sink-inputs"}).value_or("") != "";
        },
        5000))
        << "no stream reached the sink";
    EXPECT_EQ(effect.status(), QSoundEffect::Ready);
    EXPECT_FALSE(voice->failed());
    // pop lasts 0.3 s.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !voice->playing(); }, 5000));
    EXPECT_GE(playingChanged.count(), 2);
}

} // namespace
