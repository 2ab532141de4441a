#pragma once

#include "support/fakeproviderapi.h"

#include <nlohmann/json.hpp>

#include <QHash>

// Stripe's list endpoints on 127.0.0.1, with their paging: objects newest first, "limit",
// "starting_after", "created[gt]" / "created[gte]" and "types[]" filters, "has_more". Paths without a
// list fall back to FakeProviderAPI's canned answers; every request is recorded.
class FakeStripeAPI : public FakeProviderAPI {
public:
    FakeStripeAPI();

    // The objects of a list, newest first.
    void setList(const QString& path, nlohmann::json objects);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    QHash<QString, nlohmann::json> m_lists;
};
