/*
 * Tests the performance log, both the text of its lines and the command-line switch that turns it
 * on. The line format is checked directly through perfLine(). The other tests call runProbe(),
 * which starts this program again with chosen arguments, environment and standard error, and then
 * examine what the child printed. In the child, PerfLogProbe logs three steps, and the same test
 * skips itself in an ordinary run.
 */
#include "platform/perflog.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

// Set by runProbe() and looked for by PerfLogProbe; only its presence counts, not its value.
constexpr const char* probeVariable = "PENNYLOFT_PERF_PROBE";

// What one child process left behind: its whole standard output, the "[perf]" lines of its
// standard error without their newlines, and whether it ended with exit code 0.
struct Probe {
    QByteArray out;
    QList<QByteArray> perfLines;
    bool exitedNormally = false;
};

// This test program again, running only PerfLogProbe with the given arguments: the switch is read once per
// process, so every case needs its own.
Probe runProbe(const QStringList& arguments, const std::function<void()>& beforeExec = {},
               QProcessEnvironment environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    environment.insert(QString::fromLatin1(probeVariable), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    // The modifier runs in the child after QProcess has connected the standard streams and before
    // the program is executed, so what it does to standard error stays in effect. It may make only
    // calls that are allowed between fork and exec.
    if (beforeExec)
        process.setChildProcessModifier(beforeExec);
    process.start(QCoreApplication::applicationFilePath(),
                  QStringList{QStringLiteral("--gtest_filter=PerfLogProbe.*")} + arguments);
    // Allows two minutes. This cannot be an ASSERT, which returns without a value and so does not
    // compile in a function returning Probe.
    EXPECT_TRUE(process.waitForFinished(120000));
    Probe probe;
    probe.out = process.readAllStandardOutput();
    for (const QByteArray& line : process.readAllStandardError().split('\n')) {
        // Other output on standard error is passed over, so it cannot upset the line counts.
        if (line.startsWith("[perf]"))
            probe.perfLines.append(line);
    }
    probe.exitedNormally = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return probe;
}

} // namespace

TEST(PerfLog, LinesRoundToOneDecimal) {
    struct Case {
        double milliseconds;
        const char* line;
    };
    // 0.04 rounds down to 0.0 but keeps its decimal, and 0.96 carries over into 1.0.
    const Case cases[] = {{0.04, "[perf] install 0.0 ms\n"},
                          {12.34, "[perf] install 12.3 ms\n"},
                          {0.96, "[perf] install 1.0 ms\n"},
                          {1234.5678, "[perf] install 1234.6 ms\n"}};
    for (const Case& c : cases)
        EXPECT_EQ(perfLine("install", c.milliseconds), c.line) << c.milliseconds;
    EXPECT_EQ(perfLine("prepare 12 pieces", 3), "[perf] prepare 12 pieces 3.0 ms\n");
}

TEST(PerfLog, OnlyTheExactArgumentTurnsItOn) {
    struct Case {
        const char* name;
        QStringList arguments;
        qsizetype lines;
    };
    // The count is 3 when the switch is on because the probe logs one line for each of its three
    // steps.
    const Case cases[] = {
        {"alone", {QStringLiteral("-KestrelTreePerf")}, 3},
        {"among others",
         {QStringLiteral("--first"), QStringLiteral("-KestrelTreePerf"), QStringLiteral("last")},
         3},
        {"absent", {}, 0},
        {"with a suffix", {QStringLiteral("-KestrelTreePerfX")}, 0},
        {"in other case", {QStringLiteral("-kestreltreeperf")}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Probe probe = runProbe(c.arguments);
        EXPECT_TRUE(probe.exitedNormally);
        ASSERT_EQ(probe.perfLines.size(), c.lines);
        // Durations differ from run to run, so only the shape of the line is matched.
        for (const QByteArray& line : probe.perfLines)
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\[perf\\] step \\d+\\.\\d ms$"))
                            .match(QString::fromLatin1(line))
                            .hasMatch())
                << line.toStdString();
    }
}

TEST(PerfLog, DecimalPointUnderAGermanLocale) {
    QTemporaryDir locales;
    ASSERT_TRUE(locales.isValid());
    // Builds the locale in a temporary folder, so the machine need not have it installed. LOCPATH
    // then points the child's C library there, and LC_ALL overrides the other locale variables.
    const int built =
        QProcess::execute(QStringLiteral("localedef"),
                          {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                           QStringLiteral("UTF-8"), locales.filePath(QStringLiteral("de_DE.UTF-8"))});
    ASSERT_EQ(built, 0) << "localedef needs the locales package";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LOCPATH"), locales.path());
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
    const Probe probe = runProbe({QStringLiteral("-KestrelTreePerf")}, {}, environment);
    // The child prints 1.5 with printf. Seeing "1,5" proves that the comma locale is active;
    // without that, the check for a point below would prove nothing.
    EXPECT_TRUE(probe.out.contains("printf 1,5"))
        << "the locale was not in effect: " << probe.out.toStdString();
    ASSERT_EQ(probe.perfLines.size(), 3);
    EXPECT_TRUE(probe.perfLines[0].contains('.'));
    EXPECT_FALSE(probe.perfLines[0].contains(','));
}

TEST(PerfLog, AnUnwritableStandardErrorDropsTheLines) {
    // Two ways for a write to fail: here the descriptor is not open at all, while below it is a
    // pipe that nobody reads, where writing also raises SIGPIPE.
    const std::function<void()> closed = [] { ::close(STDERR_FILENO); };
    const std::function<void()> readerGone = [] {
        int ends[2];
        if (::pipe(ends) == 0) {
            ::dup2(ends[1], STDERR_FILENO);
            ::close(ends[0]);
            ::close(ends[1]);
        }
    };
    for (const std::function<void()>& setUp : {closed, readerGone}) {
        const Probe probe = runProbe({QStringLiteral("-KestrelTreePerf")}, setUp);
        // The probe prints this word after its last perfLog() call, so it shows that the failed
        // writes did not stop the process.
        EXPECT_TRUE(probe.out.contains("survived")) << probe.out.toStdString();
        EXPECT_TRUE(probe.exitedNormally);
    }
}

// The body of the cases above, in the processes they start.
TEST(PerfLogProbe, TimesThreeSteps) {
    if (!qEnvironmentVariableIsSet(probeVariable))
        GTEST_SKIP() << "runs only in the processes that the PerfLog tests start";
    // As main() does: a reader that went away must not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    std::printf("printf %.1f\n", 1.5);
    for (int i = 0; i < 3; ++i)
        perfLog("step", perfClock());
    std::printf("survived\n");
    std::fflush(stdout);
}
