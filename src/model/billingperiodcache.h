#pragma once

#include "model/recurringrevenue.h"

#include <QHash>

// inferBillingPeriod remembered per stored product name, since a long history repeats few names.
class BillingPeriodCache {
public:
    Analytics::BillingPeriod periodOf(const std::optional<QString>& product) {
        if (!product)
            return Analytics::BillingPeriod::monthly;
        auto it = m_periods.constFind(*product);
        if (it == m_periods.cend())
            it = m_periods.insert(*product, inferBillingPeriod(product));
        return it.value();
    }

private:
    QHash<QString, Analytics::BillingPeriod> m_periods;
};
