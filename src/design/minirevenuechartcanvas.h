/*
 * Holds the chart's input in three linked forms: the list QML gave, the bars parsed from it and
 * the points derived from those. Setting the bars rebuilds all three together, and painting only
 * reads them. The properties share one notify signal, so any change makes bindings on all of them
 * read again.
 */
#pragma once

#include "shared/widget/minirevenuechart.h"
#include "shared/widget/widgetdisplaymodel.h"

#include <QColor>
#include <QFont>
#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// Draws the mini revenue chart: one area and line per app, not stacked, over the bars' time range.
class MiniRevenueChartCanvas : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // Each bar is {start: date, segments: [{id, colorHex, amountMinor}]}, in time order.
    Q_PROPERTY(QVariantList bars READ bars WRITE setBars NOTIFY changed)
    Q_PROPERTY(Unit unit READ unit WRITE setUnit NOTIFY changed)
    Q_PROPERTY(bool showAxis READ showAxis WRITE setShowAxis NOTIFY changed)
    Q_PROPERTY(QColor secondaryColor READ secondaryColor WRITE setSecondaryColor NOTIFY changed)
    Q_PROPERTY(QFont axisFont READ axisFont WRITE setAxisFont NOTIFY changed)
    Q_PROPERTY(QString accessibilityLabel READ accessibilityLabel NOTIFY changed)
    Q_PROPERTY(int pointCount READ pointCount NOTIFY changed)
public:
    // QML's own form of MiniRevenueChart::Unit. It selects the accessibility label and has no
    // effect on the drawing.
    enum class Unit { Hour, Day };
    Q_ENUM(Unit)

    struct Segment {
        QString id;
        QString colorHex;
        qint64 amountMinor = 0;
    };
    // The segments serve to derive the points; painting uses only the start times and the number
    // of bars.
    struct Bar {
        QDateTime start;
        QList<Segment> segments;
    };

    explicit MiniRevenueChartCanvas(QQuickItem* parent = nullptr);

    // A display model's bars in the form `bars` takes.
    static QVariantList barList(const QList<WidgetDisplayModel::Bar>& bars);

    QVariantList bars() const { return m_barList; }
    void setBars(const QVariantList& bars);
    Unit unit() const { return m_unit; }
    void setUnit(Unit unit);
    bool showAxis() const { return m_showAxis; }
    void setShowAxis(bool showAxis);
    QColor secondaryColor() const { return m_secondaryColor; }
    void setSecondaryColor(const QColor& color);
    QFont axisFont() const { return m_axisFont; }
    void setAxisFont(const QFont& font);
    QString accessibilityLabel() const;
    // Counts over all apps: two apps over seven bars give 14.
    int pointCount() const { return int(m_points.size()); }

    void paint(QPainter* painter) override;

signals:
    // Emitted after the new value is stored, since bindings and the repaint read the fields.
    void changed();

private:
    // Kept as given, to be returned and to be compared with the next list.
    QVariantList m_barList;
    QList<Bar> m_bars;
    // Must be rebuilt whenever `m_bars` changes, because painting splits it into runs of that
    // list's size.
    QList<MiniRevenueChart::Point> m_points;
    Unit m_unit = Unit::Hour;
    bool m_showAxis = false;
    QColor m_secondaryColor = Qt::gray;
    QFont m_axisFont;
};
