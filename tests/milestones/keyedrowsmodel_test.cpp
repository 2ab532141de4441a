/*
 * Checks that KeyedRowsModel turns each new list into the smallest row changes, matched by key,
 * and doesn't reset. Signal spies count the changes while Qt's model tester checks that the
 * signals stay consistent.
 */
#include "milestones/keyedrowsmodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Without a value each row repeats its key, so equal key lists give equal rows.
QList<QVariantMap> rows(const QStringList& keys, const QString& value = {}) {
    QList<QVariantMap> list;
    for (const QString& key : keys)
        list.append({{"key", key}, {"value", value.isEmpty() ? key : value}});
    return list;
}

// Roles follow the constructor's names: the first, "key", is Qt::UserRole + 1 and the second,
// "value", is + 2.
QStringList keys(const KeyedRowsModel& model) {
    QStringList list;
    for (int row = 0; row < model.rowCount(); ++row)
        list << model.data(model.index(row), Qt::UserRole + 1).toString();
    return list;
}

TEST(KeyedRowsModel, ChangesRowByRow) {
    KeyedRowsModel model({"key", "value"});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    // Each step starts from the rows the previous one left, so the order matters. From a, c to c,
    // a, d takes one move and one insertion. Rows are announced singly: three new rows give three
    // signals.
    const struct {
        QStringList keys;
        int removed, inserted, moved;
    } steps[] = {
        {{"a", "b", "c"}, 0, 3, 0},
        {{"a", "c"}, 1, 0, 0},
        {{"c", "a", "d"}, 0, 1, 1},
        {{}, 3, 0, 0},
    };
    for (const auto& step : steps) {
        removed.clear();
        inserted.clear();
        moved.clear();
        model.setRows(rows(step.keys));
        EXPECT_EQ(keys(model), step.keys);
        EXPECT_EQ(removed.count(), step.removed);
        EXPECT_EQ(inserted.count(), step.inserted);
        EXPECT_EQ(moved.count(), step.moved);
    }
    model.setRows(rows({"a", "b"}));
    changed.clear();
    model.setRows(rows({"a", "b"}));
    EXPECT_EQ(changed.count(), 0);
    // The keys stay, so both rows report changed data and none is removed or inserted.
    model.setRows(rows({"a", "b"}, "new"));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(model.data(model.index(1), Qt::UserRole + 2).toString(), QStringLiteral("new"));
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(model.roleNames().value(Qt::UserRole + 2), QByteArray("value"));
}

} // namespace
