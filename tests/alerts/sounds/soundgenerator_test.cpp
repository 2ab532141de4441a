/*
 * Checks the sale sounds embedded under :/sounds/ and the generator program that writes such
 * files. read() fetches bytes from a resource or a disk file alike, and parse() turns them into
 * header fields and samples. The first test judges the audio of each SaleSound case; the second
 * runs the generator twice and compares both results with the embedded files, byte for byte.
 */
#include "core/fanout/salesound.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

struct Wave {
    quint16 format = 0, channels = 0, bits = 0;
    quint32 rate = 0;
    std::vector<qint16> samples;
};

// The 44-byte canonical header the generator writes, then the samples.
Wave parse(const QByteArray& bytes) {
    Wave wave;
    // An early return hands back the default Wave, whose format 0 fails the test's check for 1.
    if (bytes.size() < 44 || !bytes.startsWith("RIFF") || bytes.mid(8, 8) != "WAVEfmt " ||
        bytes.mid(36, 4) != "data")
        return wave;
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    // The RIFF size leaves out the first 8 bytes and the data size the whole header, so a file of
    // 1044 bytes must state 1036 and 1000.
    if (qFromLittleEndian<quint32>(data + 4) != quint32(bytes.size() - 8) ||
        qFromLittleEndian<quint32>(data + 40) != quint32(bytes.size() - 44))
        return wave;
    wave.format = qFromLittleEndian<quint16>(data + 20);
    wave.channels = qFromLittleEndian<quint16>(data + 22);
    wave.rate = qFromLittleEndian<quint32>(data + 24);
    wave.bits = qFromLittleEndian<quint16>(data + 34);
    for (qsizetype i = 44; i + 1 < bytes.size(); i += 2)
        wave.samples.push_back(qFromLittleEndian<qint16>(data + i));
    return wave;
}

QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(SoundGenerator, TheNineSoundsAreShortQuietAtTheEndsAndDistinct) {
    std::set<QByteArray> distinct;
    for (SaleSound sound : allCases<SaleSound>()) {
        const QString name = storedText(sound);
        SCOPED_TRACE(name.toStdString());
        const QByteArray bytes = read(QStringLiteral(":/sounds/%1.wav").arg(name));
        const Wave wave = parse(bytes);
        // Fatal, because a wave that did not parse has no samples for front() and back() below.
        ASSERT_EQ(wave.format, 1); // PCM
        EXPECT_EQ(wave.channels, 1);
        EXPECT_EQ(wave.bits, 16);
        EXPECT_EQ(wave.rate, 48000u);
        const double seconds = double(wave.samples.size()) / 48000;
        EXPECT_GE(seconds, 0.3);
        EXPECT_LE(seconds, 1.5);
        int peak = 0;
        for (qint16 s : wave.samples)
            peak = std::max(peak, std::abs(int(s)));
        // At most -1 dBFS, and not silent.
        EXPECT_LE(peak, int(32767 * std::pow(10.0, -1.0 / 20)));
        EXPECT_GT(peak, 16000);
        // 5 ms fades: both ends start from silence and stay low for the first samples.
        EXPECT_EQ(wave.samples.front(), 0);
        EXPECT_EQ(wave.samples.back(), 0);
        // At 48000 Hz, 24 samples last 0.5 ms, a tenth of the fade, hence the limit of a tenth of
        // the peak.
        for (int i = 0; i < 24; ++i) {
            EXPECT_LE(std::abs(int(wave.samples[size_t(i)])), peak / 10 + 1);
            EXPECT_LE(std::abs(int(wave.samples[wave.samples.size() - 1 - size_t(i)])), peak / 10 + 1);
        }
        distinct.insert(bytes);
    }
    // The set merges equal files, so two identical sounds would leave fewer than nine.
    EXPECT_EQ(distinct.size(), 9u);
}

TEST(SoundGenerator, TwoRunsWriteTheSameBytes) {
    QTemporaryDir first, second;
    for (const QTemporaryDir* dir : {&first, &second})
        ASSERT_EQ(QProcess::execute(QStringLiteral(PENNYLOFT_SOUND_GENERATOR), {dir->path()}), 0);
    const QStringList names = QDir(first.path()).entryList(QDir::Files);
    EXPECT_EQ(names.size(), 9);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray bytes = read(first.filePath(name));
        // read() gives empty bytes for a file it cannot open, and two failed reads would compare
        // equal.
        EXPECT_FALSE(bytes.isEmpty());
        EXPECT_EQ(bytes, read(second.filePath(name)));
        EXPECT_EQ(bytes, read(QStringLiteral(":/sounds/") + name));
    }
}

} // namespace
