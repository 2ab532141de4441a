#pragma once

#include "core/ingest/eventpipeline.h"
#include "model/clock.h"
#include "model/fxservice.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "platform/userdefaults.h"
#include "platform/uuidtext.h"

#include "support/temporaryhome.h"

#include <QDir>
#include <QLoggingCategory>

#include <memory>
#include <random>

// A store file holding 100,000 sales of four apps over two years in three currencies, and a pipeline on it
// with a fresh rate table (no rate requests).
struct PipelineBench {
    TemporaryHome home;
    UserDefaults defaults{QDir(home.configPath()).filePath(QStringLiteral("defaults.json"))};
    std::unique_ptr<Store> store;
    std::unique_ptr<FXService> rates;
    std::unique_ptr<EventPipeline> pipeline;
    QList<Source> sources;
    int nextEvent = 0;

    PipelineBench() {
        QLoggingCategory::setFilterRules(QStringLiteral("pipeline.info=false"));
        const QDateTime now = Clock::system().now();
        defaults.set(QStringLiteral("baseCurrency"), QStringLiteral("EUR"));
        defaults.set(
            FXService::defaultsKey,
            FXService::Table{QStringLiteral("today"), now, {{"EUR", 1.0}, {"USD", 1.08}, {"GBP", 0.85}}}
                .toJson());
        store = Store::makeSharedContainer(false);
        rates = std::make_unique<FXService>(defaults, Clock::system(),
                                            QUrl(QStringLiteral("http://127.0.0.1:9/")));
        pipeline = std::make_unique<EventPipeline>(*store, *rates, defaults, Clock::system());

        StoreContext& records = store->mainContext();
        const QString currencies[] = {QStringLiteral("USD"), QStringLiteral("EUR"), QStringLiteral("GBP")};
        std::mt19937 random(11);
        records.write([&] {
            for (int a = 0; a < 4; ++a) {
                TrackedApp app;
                app.id = QUuid::createUuid();
                app.name = QStringLiteral("App %1").arg(a);
                app.colorHex = QStringLiteral("#3366FF");
                app.platformRaw = QStringLiteral("web");
                app.createdAt = now.addDays(-800);
                records.insert(app);
                Source source;
                source.id = QUuid::createUuid();
                source.appID = app.id;
                source.providerRaw = QStringLiteral("stripe");
                source.modeRaw = QStringLiteral("webhookAndAPI");
                source.keychainRef = QStringLiteral("source.") + uuidText(source.id);
                source.statusRaw = QStringLiteral("connected");
                source.isPrimary = true;
                source.createdAt = app.createdAt;
                records.insert(source);
                sources.append(source);
            }
            for (int i = 0; i < 100'000; ++i) {
                const Source& source = sources[random() % sources.size()];
                SaleEvent sale;
                sale.id = QStringLiteral("seed-%1").arg(i);
                sale.appID = source.appID;
                sale.sourceID = source.id;
                sale.providerRaw = QStringLiteral("stripe");
                sale.kindRaw = QStringLiteral("renewal");
                sale.amountMinor = 100 + random() % 5'000;
                sale.currency = currencies[random() % 3];
                sale.amountBaseMinor = sale.amountMinor;
                sale.baseCurrency = QStringLiteral("EUR");
                sale.environmentRaw = QStringLiteral("production");
                sale.occurredAt = now.addSecs(-qint64(random() % (730 * 86'400)));
                sale.receivedAt = sale.occurredAt;
                sale.dedupeKey = QStringLiteral("inv-%1").arg(i);
                records.insert(sale);
            }
        });
    }

    SaleEventDraft nextDraft() {
        SaleEventDraft draft;
        draft.providerEventID = QStringLiteral("evt_bench_%1").arg(++nextEvent);
        draft.kind = SaleKind::renewal;
        draft.amountMinor = 900;
        draft.currency = QStringLiteral("usd");
        draft.country = QStringLiteral("de");
        draft.occurredAt = Clock::system().now();
        draft.dedupeKey = QStringLiteral("inv-bench-%1").arg(nextEvent);
        return draft;
    }
};
