/*
 * Sets up an EventPipeline over a store and a fixed rate table, and supplies records and drafts to
 * feed it. The defaults are written before the rate service is created, and the pipeline comes
 * last because it refers to the store, the rates and the clock. Tests usually add an app and a
 * source, then pass drafts to ingest.
 */
#include "pipelinefixture.h"

#include "platform/uuidtext.h"

#include "support/waitfortask.h"

PipelineFixture::PipelineFixture() {
    defaults.set(QStringLiteral("baseCurrency"), QStringLiteral("EUR"));
    // With this table the default draft of 1000 US cents is worth 1000 / 1.25 = 800 euro cents.
    defaults.set(
        FXService::defaultsKey,
        FXService::Table{QStringLiteral("2026-03-11"), noon, {{"EUR", 1.0}, {"USD", 1.25}, {"GBP", 0.8}}}
            .toJson());
    store = Store::makeSharedContainer(false);
    rates = std::make_unique<FXService>(defaults, clock, QUrl(QStringLiteral("http://127.0.0.1:9/")));
    pipeline = std::make_unique<EventPipeline>(*store, *rates, defaults, clock);
}

TrackedApp PipelineFixture::addApp(std::optional<QString> currency, bool manual) {
    TrackedApp app;
    app.id = QUuid::createUuid();
    app.name = QStringLiteral("Loft Notes");
    app.colorHex = QStringLiteral("#3366FF");
    app.platformRaw = QStringLiteral("iOS");
    app.createdAt = noon.addDays(-100);
    app.currencyCode = std::move(currency);
    app.currencyIsManual = manual;
    records().insert(app);
    return app;
}

Source PipelineFixture::addSource(const TrackedApp& app, bool primary, SourceStatus status) {
    Source source;
    source.id = QUuid::createUuid();
    source.appID = app.id;
    source.providerRaw = QStringLiteral("stripe");
    source.modeRaw = QStringLiteral("webhookOnly");
    // Derived from the fresh id, so no two sources share a keychain entry; no secret is stored
    // here.
    source.keychainRef = QStringLiteral("source.") + uuidText(source.id);
    source.setStatus(status);
    source.isPrimary = primary;
    source.createdAt = noon.addDays(-100);
    records().insert(source);
    return source;
}

SaleEventDraft PipelineFixture::draft(const QString& eventID, SaleKind kind, qint64 amount,
                                      const QString& currency) {
    SaleEventDraft draft;
    draft.provider = ProviderKind::stripe;
    draft.providerEventID = eventID;
    draft.kind = kind;
    draft.amountMinor = amount;
    draft.currency = currency;
    // One minute before the manual clock's start, at 11:59, so the sale lies in the past.
    draft.occurredAt = noon.addSecs(-60);
    return draft;
}

QList<IngestedSale> PipelineFixture::ingest(QList<SaleEventDraft> drafts, std::optional<QUuid> sourceID,
                                            std::optional<QUuid> appID) {
    // Blocks until the pipeline's task is done, so a test can check the store right after the
    // call.
    return waitForTask(pipeline->ingest(std::move(drafts), sourceID, appID));
}
