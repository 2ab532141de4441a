#pragma once

#include "model/preferences.h"
#include "model/trackedapp.h"
#include "shared/widget/money.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPointer>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

class AppModel;
class LatestLoad;

// The "My Apps" rows of the sidebar: every tracked app in its order with its production revenue for the
// chosen period, in the app's own currency. Totals are worked out again only when what they depend on
// changes: the sales revision, the period, the apps and their currencies, or the exchange rates. They are
// read on a worker; the rows keep the last totals meanwhile, but show none of another period or currency.
class SidebarAppsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppModel* model READ model WRITE setModel NOTIFY modelChanged)
    // A RevenuePeriod's stored name, kept in "sidebarRevenuePeriod".
    Q_PROPERTY(QString period READ periodName WRITE setPeriodName NOTIFY periodChanged)
    Q_PROPERTY(QString periodButtonLabel READ periodButtonLabel NOTIFY periodChanged)
    // {period, label} for each period, in order.
    Q_PROPERTY(QVariantList periods READ periods CONSTANT)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        NameRole,
        ColorHexRole,
        PlatformRole,
        IconDataRole,
        HasAmountRole,
        AmountMinorRole,
        CurrencyRole,
        AccessibleLabelRole,
    };

    explicit SidebarAppsModel(QObject* parent = nullptr);
    ~SidebarAppsModel() override;

    AppModel* model() const { return m_model; }
    void setModel(AppModel* model);

    RevenuePeriod period() const;
    QString periodName() const;
    void setPeriodName(const QString& name);
    QString periodButtonLabel() const;
    QVariantList periods() const;

    static QString shortLabel(RevenuePeriod period);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Moves the sidebar's selection `step` rows down (negative: up) through the screens and then these apps,
    // stopping at either end.
    Q_INVOKABLE void moveSelection(int step);

    // The amount a row shows: the app's total for the chosen period in its present currency; none until
    // such a total arrived.
    std::optional<Money> amount(const TrackedApp& app) const;
    const std::vector<TrackedApp>& apps() const { return m_apps; }
    // Whether totals are on their way.
    bool loading() const;

signals:
    void modelChanged();
    void periodChanged();
    void countChanged();
    void totalsChanged();

private:
    struct Totals {
        std::optional<RevenuePeriod> period; // none before the first totals
        QHash<QUuid, Money> byApp;
    };

    void reloadApps();
    QString reloadKey() const;
    void reloadTotalsWhenStale();
    void applyTotals(std::shared_ptr<Totals> totals);
    void emitAmountsChanged();
    QString effectiveCurrency(const TrackedApp& app) const;

    QPointer<AppModel> m_model;
    LatestLoad* m_load = nullptr;
    std::vector<TrackedApp> m_apps;
    Totals m_totals;
    QString m_totalsKey;
};
