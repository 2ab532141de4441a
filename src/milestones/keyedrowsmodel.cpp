/*
 * Brings the held rows into line with a new list by matching keys, so that a view sees single
 * removals, moves, insertions and changes. Rows whose key is gone leave first; then one pass from
 * the top settles each row before the next. Keys must be unique within a list, since rows are told
 * apart by key alone.
 */
#include "milestones/keyedrowsmodel.h"

#include <QSet>

namespace {

QString keyOf(const QVariantMap& row) {
    return row.value(QStringLiteral("key")).toString();
}

} // namespace

KeyedRowsModel::KeyedRowsModel(QStringList roles, QObject* parent)
    : QAbstractListModel(parent)
    , m_roles(std::move(roles)) {}

int KeyedRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant KeyedRowsModel::data(const QModelIndex& index, int role) const {
    // Undoes the offset given in roleNames(): the first role is Qt::UserRole + 1, so Qt::UserRole
    // + 3 gives column 2.
    const int column = role - Qt::UserRole - 1;
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) ||
        column < 0 || column >= m_roles.size())
        return {};
    return m_rows[index.row()].value(m_roles[column]);
}

QHash<int, QByteArray> KeyedRowsModel::roleNames() const {
    QHash<int, QByteArray> names;
    for (int i = 0; i < m_roles.size(); ++i)
        names.insert(Qt::UserRole + 1 + i, m_roles[i].toUtf8());
    return names;
}

void KeyedRowsModel::setRows(const QList<QVariantMap>& rows) {
    const int before = count();
    QSet<QString> kept;
    for (const QVariantMap& row : rows)
        kept.insert(keyOf(row));
    // Going backwards keeps the indices still to be visited valid after a removal.
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        if (kept.contains(keyOf(m_rows[i])))
            continue;
        beginRemoveRows({}, i, i);
        m_rows.removeAt(i);
        endRemoveRows();
    }
    for (int i = 0; i < rows.size(); ++i) {
        const QString key = keyOf(rows[i]);
        if (i >= m_rows.size() || keyOf(m_rows[i]) != key) {
            // Rows before i are settled, so the wanted key can only lie further down. With A, B, C
            // held and C wanted first, C moves from 2 to 0.
            int from = i + 1;
            while (from < m_rows.size() && keyOf(m_rows[from]) != key)
                ++from;
            if (from < m_rows.size()) {
                beginMoveRows({}, from, from, {}, i);
                m_rows.move(from, i);
                endMoveRows();
            } else {
                beginInsertRows({}, i, i);
                m_rows.insert(i, rows[i]);
                endInsertRows();
                // The inserted row already equals rows[i] and needs no change signal.
                continue;
            }
        }
        if (m_rows[i] != rows[i]) {
            m_rows[i] = rows[i];
            emit dataChanged(index(i), index(i));
        }
    }
    if (count() != before)
        emit countChanged();
}
