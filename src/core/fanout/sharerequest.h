#pragma once

#include "model/milestone.h"
#include "model/storedenum.h"
#include "shared/widget/money.h"
#include "shared/widget/widgetdisplaymodel.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

struct WidgetSnapshot;

// Which card the share studio opens with.
enum class ShareTemplate { sale, milestone, recap };
template <> struct StoredNames<ShareTemplate> {
    static constexpr std::array<std::string_view, 3> names = {"sale", "milestone", "recap"};
};

struct SaleShare {
    QString appName;
    QString colorHex;
    std::optional<QByteArray> iconData;
    Money amount; // may be negative
    QString phrase;
    std::optional<QString> flag;
    QDateTime date;
    bool isNegative = false;

    bool operator==(const SaleShare&) const = default;
};

struct MilestoneShare {
    QString title;
    QString symbol; // the symbol drawn for the milestone's kind
    std::optional<QString> appName;
    QString colorHex;
    std::optional<QByteArray> iconData;

    bool operator==(const MilestoneShare&) const = default;
};

// Today's revenue as the fan-out's snapshot held it when the share was asked for.
struct RecapShare {
    QDateTime date;
    Money total;
    qint64 salesCount = 0;
    std::optional<QString> topAppName;
    std::optional<QString> topAppColorHex;
    std::optional<QByteArray> topAppIcon;
    QList<WidgetDisplayModel::Bar> hourly;

    bool operator==(const RecapShare&) const = default;
};

// One request to turn a sale, a milestone or today's revenue into a card; a new id for every request, so
// each opens a fresh studio.
struct ShareRequest {
    QUuid id;
    std::optional<SaleShare> sale;
    std::optional<MilestoneShare> milestone;
    RecapShare recap;
    ShareTemplate initial = ShareTemplate::recap;

    // The templates this request has data for, always ending with the recap.
    QList<ShareTemplate> availableTemplates() const;
};

// The symbol of a milestone's kind on its card.
QString milestoneSymbol(const Milestone& milestone);

// The recap of `snapshot` at `now`: its total in the base currency, its count, its hourly bars for all apps
// and the app with the most revenue today (the first of equals; none when no app earned anything).
RecapShare makeRecapShare(const WidgetSnapshot& snapshot, const QDateTime& now);
