/*
 * Runs the test binary a second time and checks which timing labels that child writes to standard
 * error, and in what order. The parent test sets an environment variable, starts the child with a
 * filter for the probe suite and waits for it to end. The probe test ingests two batches there,
 * and skips itself when the variable is absent, so an ordinary run passes it over.
 */
#include "core/appmodel.h"

#include "livemodelfixture.h"
#include "support/waitfortask.h"

#include <QCoreApplication>
#include <QProcess>

namespace {

constexpr const char* probeVariable = "PENNYLOFT_INGEST_PERF_PROBE";

// The prefix is 7 bytes long, so the label runs from there to the next space: in "[perf] pipeline
// 3" that space is at 15, and mid(7, 8) gives "pipeline".
QByteArrayList perfLabels(const QByteArray& standardError) {
    QByteArrayList labels;
    for (const QByteArray& line : standardError.split('\n')) {
        if (line.startsWith("[perf] "))
            labels.append(line.mid(7, line.indexOf(' ', 7) - 7));
    }
    return labels;
}

} // namespace

TEST(AppModelPerf, AnIngestTimesItsThreeSteps) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(probeVariable), QStringLiteral("1"));
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=AppModelPerfProbe.*"), QStringLiteral("-KestrelTreePerf")});
    ASSERT_TRUE(probe.waitForFinished(120000));
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardOutput().toStdString();
    // Announce and aggregates appear once, since the empty second batch without alerts adds only a
    // pipeline label.
    EXPECT_EQ(perfLabels(probe.readAllStandardError()),
              (QByteArrayList{"pipeline", "announce", "aggregates", "pipeline"}));
}

class AppModelPerfProbe : public LiveModelFixture {};

// The body of the test above, in the process it starts: a batch with alerts, then one without.
TEST_F(AppModelPerfProbe, IngestsTwoBatches) {
    if (!qEnvironmentVariableIsSet(probeVariable))
        GTEST_SKIP() << "runs only in the process that AppModelPerf starts";
    const Source source = addSource(app, SourceMode::webhookOnly, std::nullopt);
    SaleEventDraft draft;
    draft.providerEventID = QStringLiteral("evt_perf");
    draft.kind = SaleKind::purchase;
    draft.amountMinor = 1200;
    draft.currency = QStringLiteral("USD");
    draft.occurredAt = noon.addSecs(-60);
    EXPECT_TRUE(waitForTask(model->ingest({draft}, source.id, std::nullopt, true)));
    // The aggregates follow on the loop's next turn, which a loaded machine may not have reached yet.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_TRUE(waitForTask(model->ingest({}, source.id, std::nullopt, false)));
}
