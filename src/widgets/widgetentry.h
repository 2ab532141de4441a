#pragma once

#include "widgets/revenueentry.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The entry a widget shows, as its views read it: every text, colour and arc already worked out, so QML only
// lays them out. A new answer replaces it in place, so the views never see it go away.
class WidgetEntry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Entries come from a widget's timeline")
    Q_PROPERTY(QString family READ family NOTIFY changed)
    Q_PROPERTY(bool hasData READ hasData NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool isSingleApp READ isSingleApp NOTIFY changed)
    Q_PROPERTY(QString accentHex READ accentHex NOTIFY changed)
    Q_PROPERTY(QString salesCountText READ salesCountText NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(double totalValue READ totalValue NOTIFY changed)
    Q_PROPERTY(bool hasChange READ hasChange NOTIFY changed)
    Q_PROPERTY(bool changeIsRise READ changeIsRise NOTIFY changed)
    Q_PROPERTY(QString changeText READ changeText NOTIFY changed)
    Q_PROPERTY(QVariantList apps READ apps NOTIFY changed)
    Q_PROPERTY(QVariantList sales READ sales NOTIFY changed)
    Q_PROPERTY(QVariantList arcs READ arcs NOTIFY changed)
    Q_PROPERTY(QVariantList hourlyBars READ hourlyBars NOTIFY changed)
    Q_PROPERTY(QVariantList dailyBars READ dailyBars NOTIFY changed)
public:
    explicit WidgetEntry(const RevenueEntry& entry, QObject* parent = nullptr);

    const RevenueEntry& entry() const { return m_entry; }
    void setEntry(const RevenueEntry& entry);

    QString family() const;
    bool hasData() const;
    QString title() const { return m_entry.model.title; }
    bool isSingleApp() const { return m_entry.model.isSingleApp; }
    QString accentHex() const { return m_entry.model.accentHex.value_or(QString()); }
    QString salesCountText() const;
    QString totalText() const;
    double totalValue() const;
    bool hasChange() const { return m_change.has_value(); }
    bool changeIsRise() const { return m_change.value_or(0) >= 0; }
    QString changeText() const;
    // {id, name, colorHex, amountText}, largest first for all apps.
    QVariantList apps() const;
    // {id, colorHex, appName, kindLabel, timeText, amountText}, newest first.
    QVariantList sales() const;
    // {start, end, colorHex}: fractions of the circle from the top, clockwise, gaps taken off.
    QVariantList arcs() const;
    // As the mini chart takes them.
    QVariantList hourlyBars() const;
    QVariantList dailyBars() const;

signals:
    void changed();

private:
    RevenueEntry m_entry;
    std::optional<double> m_change;
};
