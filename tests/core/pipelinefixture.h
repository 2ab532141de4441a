#pragma once

#include "core/ingest/eventpipeline.h"
#include "model/fxservice.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "platform/userdefaults.h"

#include "support/manualclock.h"
#include "support/temporaryhome.h"

#include <QDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

// A real store file in a temporary home, a pipeline over it, euro as the base currency and a fresh rate
// table (so no rate request is made): 1 EUR = 1.25 USD = 0.8 GBP.
class PipelineFixture : public testing::Test {
protected:
    PipelineFixture();

    TrackedApp addApp(std::optional<QString> currency = std::nullopt, bool manual = false);
    Source addSource(const TrackedApp& app, bool primary = false,
                     SourceStatus status = SourceStatus::waiting());

    static SaleEventDraft draft(const QString& eventID, SaleKind kind = SaleKind::purchase,
                                qint64 amount = 1000, const QString& currency = QStringLiteral("USD"));

    QList<IngestedSale> ingest(QList<SaleEventDraft> drafts, std::optional<QUuid> sourceID,
                               std::optional<QUuid> appID = std::nullopt);

    StoreContext& records() { return store->mainContext(); }

    static inline const QDateTime noon = QDateTime(QDate(2026, 3, 11), QTime(12, 0), QTimeZone::utc());

    TemporaryHome home;
    UserDefaults defaults{QDir(home.configPath()).filePath(QStringLiteral("defaults.json"))};
    ManualClock clock{noon};
    std::unique_ptr<Store> store;
    std::unique_ptr<FXService> rates;
    std::unique_ptr<EventPipeline> pipeline;
};
