#pragma once

#include "design/salerow.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include <functional>

// Sale rows for a list view, newest first as given. A new list changes rows by sale id: removes, moves,
// inserts and dataChanged, never a reset, so a view animates only what really came or went.
class SaleRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Screens hand out their rows.")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    // The id of the newest row; empty when there is none. Views animate when it changes.
    Q_PROPERTY(QString firstID READ firstID NOTIFY firstIDChanged)
public:
    enum Roles {
        SaleIDRole = Qt::UserRole + 1,
        AppNameRole,
        ColorHexRole,
        IconDataRole,
        PlatformRole,
        EnvironmentBadgeRole,
        RelaxedSummaryRole,
        CompactSummaryRole,
        ProviderRole,
        AmountMinorRole,
        AmountCurrencyRole,
        AmountStyleRole,
        AmountHelpRole,
        RelaxedTimeRole,
        CompactTimeRole,
        SectionRole,
        SectionStartRole,
    };
    Q_ENUM(Roles)
    enum class AmountStyle { Primary, Secondary, Negative };
    Q_ENUM(AmountStyle)

    explicit SaleRowsModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(const QList<SaleRow>& rows);
    const QList<SaleRow>& rows() const { return m_rows; }
    // The row of a sale id; -1 when it is not listed.
    Q_INVOKABLE int indexOf(const QString& saleID) const;
    QString firstID() const { return m_rows.isEmpty() ? QString() : m_rows.first().id; }

    // What "now" relative times are measured from; the wall clock unless a test sets one.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

signals:
    void countChanged();
    void firstIDChanged();

private:
    QList<SaleRow> m_rows;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTimeUtc(); };
};
