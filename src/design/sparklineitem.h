/*
 * Holds a sparkline's data and colours for QML and repaints when they change. Both lists are kept
 * twice, as the variants QML handed over and as the integers paint() draws, and the setters update
 * the two together. All properties share one changed signal, so a binding to one is also
 * re-evaluated when another changes.
 */
#pragma once

#include <QColor>
#include <QList>
#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The small chart of a KPI card: the period's running values over a faint dashed line of the previous
// period, with a dot on the latest value.
class SparklineItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(Sparkline)
    Q_PROPERTY(QVariantList values READ values WRITE setValues NOTIFY changed)
    Q_PROPERTY(QVariantList comparison READ comparison WRITE setComparison NOTIFY changed)
    Q_PROPERTY(int slots READ slotCount WRITE setSlotCount NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(QColor comparisonColor READ comparisonColor WRITE setComparisonColor NOTIFY changed)
public:
    explicit SparklineItem(QQuickItem* parent = nullptr);

    QVariantList values() const { return m_valuesList; }
    void setValues(const QVariantList& values);
    QVariantList comparison() const { return m_comparisonList; }
    void setComparison(const QVariantList& comparison);
    int slotCount() const { return m_slots; }
    void setSlotCount(int count);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    QColor comparisonColor() const { return m_comparisonColor; }
    void setComparisonColor(const QColor& color);

    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    // Returned by the getters unchanged, so that QML reads back what it set.
    QVariantList m_valuesList;
    QVariantList m_comparisonList;
    // Derived from m_valuesList; only setValues may write it.
    QList<qint64> m_values;
    QList<qint64> m_comparison;
    // At 0 the longer list alone sets the chart's width, with at least two positions.
    int m_slots = 0;
    QColor m_color = Qt::blue;
    QColor m_comparisonColor = Qt::gray;
};
