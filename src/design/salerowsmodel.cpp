/*
 * Keeps a flat list of finished sale rows and serves it to views by role. Views read through
 * data(), which hands out stored fields and phrases relative times at the moment of the call. New
 * content enters only through setRows, which edits m_rows step by step until it matches the given
 * list, with each edit bracketed by the model calls that keep views in step. The count and first
 * id signals follow once the list is complete, so a handler sees the final rows.
 */
#include "design/salerowsmodel.h"

#include "design/datetexts.h"

#include <QSet>
#include <QTimeZone>

SaleRowsModel::SaleRowsModel(QObject* parent)
    : QAbstractListModel(parent) {}

int SaleRowsModel::rowCount(const QModelIndex& parent) const {
    // Rows have no children, so a valid parent gets 0. The count property reads this through the
    // default, invalid parent.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SaleRowsModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const SaleRow& row = m_rows[index.row()];
    // Worked out per call from m_clock and not stored in the row: two rows that differ only in how
    // long ago they now are still compare equal in setRows.
    const auto relative = [&](RelativeTimeFormatter::Style style) {
        return RelativeTimeFormatter::shared().text(row.occurredAt, m_clock(), QTimeZone::systemTimeZone(),
                                                    style);
    };
    switch (role) {
    case SaleIDRole:
        return row.id;
    case AppNameRole:
        return row.appName;
    case ColorHexRole:
        return row.colorHex;
    case IconDataRole:
        // A missing icon becomes an empty byte array, so the role has one type either way.
        return row.iconData.value_or(QByteArray());
    case PlatformRole:
        return row.platformRaw;
    case EnvironmentBadgeRole:
        return row.environmentBadge;
    case RelaxedSummaryRole:
        return row.relaxedSummary;
    case CompactSummaryRole:
        return row.compactSummary;
    case ProviderRole:
        return storedText(row.provider);
    case AmountMinorRole:
        return row.amount.minor;
    case AmountCurrencyRole:
        return row.amount.currency;
    case AmountStyleRole:
        // The number is that of SaleRow::AmountStyle, while QML compares it with the model's own
        // AmountStyle. Both must list primary, secondary and negative in the same order.
        return int(row.amountStyle);
    case AmountHelpRole:
        return row.amountHelp;
    case RelaxedTimeRole:
        return relative(RelativeTimeFormatter::Style::relaxed);
    case CompactTimeRole:
        return relative(RelativeTimeFormatter::Style::compact);
    case SectionRole:
        return row.section;
    case SectionStartRole:
        return row.sectionStart;
    default:
        return {};
    }
}

QHash<int, QByteArray> SaleRowsModel::roleNames() const {
    return {{SaleIDRole, "saleID"},
            {AppNameRole, "appName"},
            {ColorHexRole, "colorHex"},
            {IconDataRole, "iconData"},
            {PlatformRole, "platform"},
            {EnvironmentBadgeRole, "environmentBadge"},
            {RelaxedSummaryRole, "relaxedSummary"},
            {CompactSummaryRole, "compactSummary"},
            {ProviderRole, "provider"},
            {AmountMinorRole, "amountMinor"},
            {AmountCurrencyRole, "amountCurrency"},
            {AmountStyleRole, "amountStyle"},
            {AmountHelpRole, "amountHelp"},
            {RelaxedTimeRole, "relaxedTime"},
            {CompactTimeRole, "compactTime"},
            {SectionRole, "section"},
            {SectionStartRole, "sectionStart"}};
}

int SaleRowsModel::indexOf(const QString& saleID) const {
    // A linear scan that stops at the first match.
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].id == saleID)
            return int(i);
    }
    return -1;
}

void SaleRowsModel::setRows(const QList<SaleRow>& rows) {
    // Taken before any edit, to decide at the end which signals are due.
    const QString previousFirst = firstID();
    const qsizetype previousCount = m_rows.size();

    QSet<QString> kept;
    kept.reserve(rows.size());
    for (const SaleRow& row : rows)
        kept.insert(row.id);
    // Gone rows first, bottom up, in runs.
    for (qsizetype end = m_rows.size(); end > 0;) {
        if (kept.contains(m_rows[end - 1].id)) {
            --end;
            continue;
        }
        // Grows the run upwards over neighbouring gone rows. With A B C D listed and only A and D
        // kept, D is passed, then begin goes from 2 to 1 and rows 1 to 2 leave in one removal.
        // Working from the bottom leaves the indexes still to be visited unchanged.
        qsizetype begin = end - 1;
        while (begin > 0 && !kept.contains(m_rows[begin - 1].id))
            --begin;
        beginRemoveRows({}, int(begin), int(end - 1));
        m_rows.remove(begin, end - begin);
        endRemoveRows();
        end = begin;
    }

    // Every row still listed is in the new list; the others are new.
    QSet<QString> listed;
    // Filled after the removals and not extended by later inserts. It tells a row to move from a
    // row to insert, and saves the search below for ids that are new.
    listed.reserve(m_rows.size());
    for (const SaleRow& row : std::as_const(m_rows))
        listed.insert(row.id);

    // Then walk the new order: a row in place may change, one further down moves up, a new one goes in.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Before step i, the first i rows already match the new list. From C A to D A C: D is
        // inserted at 0, giving D C A; then A is found at 2 and moves to 1, giving D A C; C is
        // then in place.
        if (i < m_rows.size() && m_rows[i].id == rows[i].id) {
            if (!(m_rows[i] == rows[i])) {
                m_rows[i] = rows[i];
                emit dataChanged(index(int(i)), index(int(i)));
            }
            continue;
        }
        qsizetype found = -1;
        for (qsizetype j = i + 1; listed.contains(rows[i].id) && j < m_rows.size(); ++j) {
            if (m_rows[j].id == rows[i].id) {
                found = j;
                break;
            }
        }
        if (found >= 0) {
            // The row moves up, so the destination is simply i, the row it lands before. The model
            // changes between the two calls, as Qt requires.
            beginMoveRows({}, int(found), int(found), {}, int(i));
            m_rows.move(found, i);
            endMoveRows();
            // The move carried the old contents along, so a changed row needs its own dataChanged
            // after it.
            if (!(m_rows[i] == rows[i])) {
                m_rows[i] = rows[i];
                emit dataChanged(index(int(i)), index(int(i)));
            }
            continue;
        }
        // A run of new rows goes in at once.
        qsizetype end = i + 1;
        while (end < rows.size() && !listed.contains(rows[end].id))
            ++end;
        beginInsertRows({}, int(i), int(end - 1));
        for (qsizetype k = i; k < end; ++k)
            m_rows.insert(k, rows[k]);
        endInsertRows();
        // The loop's increment then goes on at end, the first row after the run.
        i = end - 1;
    }

    // Replacing one row by another leaves the count as it was and emits nothing here.
    if (m_rows.size() != previousCount)
        emit countChanged();
    if (firstID() != previousFirst)
        emit firstIDChanged();
}
