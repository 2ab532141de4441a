#pragma once

#include "model/eventpoint.h"
#include "model/preferences.h"

class Calendar;

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class UserDefaults;

// The statistics section of an app's screen: one period's figures over the screen's sale points. The
// period is kept under "appStatsPeriod", shared by every app.
class AppStatsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by AppDetailModel")
    Q_PROPERTY(QString period READ period NOTIFY changed)
    // {sales, averageSale, refunds, refundDetail, countries}; an absent figure is null.
    Q_PROPERTY(QVariantMap tiles READ tiles NOTIFY changed)
    // {lines: [{name, units, total, average, share, opacity}], countText, moreText, other, denominator}
    Q_PROPERTY(QVariantMap products READ products NOTIFY changed)
    // {activity, netNew, netNewText, newSubscriptions, renewals, cancellations, showsTrials, trialRate,
    //  trialsText, plans: [{title, charges, total, share, opacity}], planDenominator}
    Q_PROPERTY(QVariantMap subscriptions READ subscriptions NOTIFY changed)
    Q_PROPERTY(QVariantList countries READ countries NOTIFY changed)
public:
    static const QString periodKey;
    static constexpr int productLimit = 5;

    // One period's figures as the section shows them.
    struct Figures {
        RevenuePeriod period = RevenuePeriod::last30;
        QVariantMap tiles;
        QVariantMap products;
        QVariantMap subscriptions;
        QVariantList countries;

        // Any thread: it reads nothing but its arguments.
        static Figures derive(const QList<EventPoint>& points, RevenuePeriod period, const QDateTime& now,
                              const Calendar& calendar);
    };

    explicit AppStatsModel(QObject* parent);

    // Where the period is kept; none keeps the last 30 days.
    void setDefaults(UserDefaults* defaults);

    QString period() const { return storedText(m_period); }
    QVariantMap tiles() const { return m_figures.tiles; }
    QVariantMap products() const { return m_figures.products; }
    QVariantMap subscriptions() const { return m_figures.subscriptions; }
    QVariantList countries() const { return m_figures.countries; }

    // Stores a period by its name; any other text is ignored.
    Q_INVOKABLE void setPeriod(const QString& period);
    // The width of one piece of a share bar `width` wide.
    Q_INVOKABLE double barWidth(qint64 part, double width, qint64 denominator) const;

    // The points in the app's currency, and the moment the period ends.
    void setPoints(const QList<EventPoint>& points, const QDateTime& now);
    // The same with figures derived elsewhere; they are taken when they are of the stored period.
    void setPoints(const QList<EventPoint>& points, const QDateTime& now, Figures figures);
    // The period whose figures the section shows.
    RevenuePeriod shownPeriod() const { return m_period; }
    // The stored period changed.
    void periodStored();

signals:
    void changed();

private:
    RevenuePeriod storedPeriod() const;
    void rebuild();

    UserDefaults* m_defaults = nullptr;
    RevenuePeriod m_period = RevenuePeriod::last30;
    QList<EventPoint> m_points;
    QDateTime m_now;
    Figures m_figures;
};
