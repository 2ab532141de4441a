/*
 * Compares the totals before and after a sale and returns at most one milestone. The stored fired
 * keys are loaded first, three checks then run from all-time rung to first sale, and a later check
 * runs only while no result exists. Keys are added in memory as checks pass, and the list is saved
 * at the end.
 */
#include "model/milestoneengine.h"

#include "platform/userdefaults.h"

#include <QSet>

MilestoneEngine::MilestoneEngine(UserDefaults& store, QString firedKey)
    : m_store(store)
    , m_firedKey(std::move(firedKey)) {}

std::optional<Milestone> MilestoneEngine::evaluateMilestones(const Totals& totals) const {
    const QStringList stored = m_store.stringList(m_firedKey).value_or(QStringList{});
    // The list keeps the stored order for writing back, while the set answers lookups; remember()
    // must update both.
    QStringList fired = stored;
    QSet<QString> firedSet(stored.begin(), stored.end());
    const auto remember = [&](const QString& key) {
        firedSet.insert(key);
        fired.append(key);
    };

    qint64 scale = 1;
    for (int digit = 0; digit < Money::fractionDigits(totals.currency); ++digit)
        scale *= 10;

    std::optional<Milestone> result;
    // A reverse iterator: clang 14 cannot use libstdc++ 12's ranges.
    for (auto it = milestoneLadder.crbegin(); it != milestoneLadder.crend(); ++it) {
        const double step = *it;
        const qint64 amount = static_cast<qint64>(step) * scale;
        // A rung counts when before < amount <= after. With two fraction digits, step 1000 becomes
        // 100000, so 99000 to 100000 crosses it.
        if (totals.allTimeBefore >= amount || amount > totals.allTimeAfter)
            continue;
        const QString key = QStringLiteral("all:%1:%2").arg(totals.currency).arg(static_cast<qint64>(step));
        if (!firedSet.contains(key)) {
            // Every newly crossed rung is remembered, though only the first one met is reported;
            // otherwise a skipped rung could fire later.
            remember(key);
            if (!result)
                result = Milestone{Milestone::AllTimeTotal{{amount, totals.currency.toUpper()}}};
        }
    }

    if (!result) {
        const QString key = QStringLiteral("record:") + totals.dayKey;
        // Merely equalling the best day is no record: with a best of 5000, reaching 5000 does
        // nothing and going on to 5001 fires. A best of 0 never counts.
        if (totals.bestPreviousDay >= 1 && totals.todayBefore <= totals.bestPreviousDay &&
            totals.bestPreviousDay < totals.todayAfter && !firedSet.contains(key)) {
            remember(key);
            result = Milestone{Milestone::RecordDay{{totals.todayAfter, totals.currency.toUpper()}}};
        }
    }

    if (!result) {
        const QString key = QStringLiteral("first:") + totals.dayKey;
        if (totals.todayBefore <= 0 && totals.todayAfter >= 1 && !firedSet.contains(key)) {
            remember(key);
            result = Milestone{Milestone::FirstSaleOfDay{}};
        }
    }

    m_store.set(m_firedKey, fired);
    return result;
}
