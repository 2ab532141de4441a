#pragma once

#include "model/providerkind.h"
#include "model/saleeventdraft.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <string>

// What the webhook adapter tests share: instants, the drafts they expect and edited copies of those.

inline QDateTime at(qint64 seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

// The fields every expected draft fills; the dedupe key is "<prefix>:<event id>".
inline SaleEventDraft expectedDraft(ProviderKind provider, const QString& dedupePrefix, SaleKind kind,
                                    qint64 amount, const QString& eventID, const QString& currency,
                                    const QDateTime& occurredAt) {
    SaleEventDraft draft;
    draft.provider = provider;
    draft.providerEventID = eventID;
    draft.dedupeKey = dedupePrefix + ':' + eventID;
    draft.kind = kind;
    draft.amountMinor = amount;
    draft.currency = currency;
    draft.occurredAt = occurredAt;
    return draft;
}

inline SaleEventDraft with(SaleEventDraft draft, const std::function<void(SaleEventDraft&)>& change) {
    change(draft);
    return draft;
}

// A body of the {"type", "timestamp", "data"} shape that several providers send.
inline std::string typedEvent(const std::string& type, const std::string& timestamp,
                              const std::string& data) {
    return R"({"type":")" + type + R"(","timestamp":")" + timestamp + R"(","data":)" + data + "}";
}
