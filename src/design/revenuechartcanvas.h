#pragma once

#include "design/revenuechartmodel.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

// Draws the revenue chart: areas and lines on the one monotone curve, dashed grid lines with money labels
// at the trailing edge, date labels below, and while the pointer is over it the dashed rule and a dot per
// series. Everything but the rule and dots is kept as a picture, so hovering repaints only those.
class RevenueChartCanvas : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // [{date, seriesID, value}], values in minor units of `currency`.
    Q_PROPERTY(QVariantList points READ points WRITE setPoints NOTIFY inputChanged)
    // [{id, name, color}] in legend order.
    Q_PROPERTY(QVariantList series READ series WRITE setSeries NOTIFY inputChanged)
    Q_PROPERTY(QString currency READ currency WRITE setCurrency NOTIFY inputChanged)
    // A chart range's stored name; anything else reads as d30.
    Q_PROPERTY(QString range READ range WRITE setRange NOTIFY inputChanged)
    Q_PROPERTY(QStringList hidden READ hidden WRITE setHidden NOTIFY inputChanged)
    Q_PROPERTY(bool privacy READ privacy WRITE setPrivacy NOTIFY inputChanged)
    // The chart's name in what it announces.
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY inputChanged)
    Q_PROPERTY(QColor accentColor MEMBER m_accentColor WRITE setAccentColor NOTIFY inputChanged)
    Q_PROPERTY(QColor secondaryColor MEMBER m_secondaryColor WRITE setSecondaryColor NOTIFY inputChanged)
    Q_PROPERTY(QFont axisFont MEMBER m_axisFont WRITE setAxisFont NOTIFY inputChanged)
    // The tooltip's measured size, set by the view that lays it out.
    Q_PROPERTY(QSizeF tooltipSize READ tooltipSize WRITE setTooltipSize NOTIFY hoverChanged)

    Q_PROPERTY(bool hovering READ hovering NOTIFY hoverChanged)
    Q_PROPERTY(QDateTime hoverDate READ hoverDate NOTIFY hoverChanged)
    Q_PROPERTY(QString tooltipHeader READ tooltipHeader NOTIFY hoverChanged)
    // [{name, color, value}], largest first.
    Q_PROPERTY(QVariantList tooltipRows READ tooltipRows NOTIFY hoverChanged)
    Q_PROPERTY(qint64 tooltipTotal READ tooltipTotal NOTIFY hoverChanged)
    Q_PROPERTY(QPointF tooltipCenter READ tooltipCenter NOTIFY hoverChanged)
    Q_PROPERTY(double areaTopOpacity READ areaTopOpacity NOTIFY inputChanged)
    Q_PROPERTY(int segmentCount READ segmentCount NOTIFY inputChanged)
    Q_PROPERTY(QString accessibilityLabel READ accessibilityLabel NOTIFY inputChanged)
    Q_PROPERTY(QString accessibilityDescription READ accessibilityDescription NOTIFY inputChanged)
public:
    explicit RevenueChartCanvas(QQuickItem* parent = nullptr);

    QVariantList points() const { return m_pointList; }
    void setPoints(const QVariantList& points);
    QVariantList series() const { return m_seriesList; }
    void setSeries(const QVariantList& series);
    QString currency() const { return m_currency; }
    void setCurrency(const QString& currency);
    QString range() const { return m_rangeText; }
    void setRange(const QString& range);
    QStringList hidden() const { return m_hidden; }
    void setHidden(const QStringList& hidden);
    bool privacy() const { return m_privacy; }
    void setPrivacy(bool privacy);
    QString title() const { return m_title; }
    void setTitle(const QString& title);
    void setAccentColor(const QColor& color);
    void setSecondaryColor(const QColor& color);
    void setAxisFont(const QFont& font);
    QSizeF tooltipSize() const { return m_tooltipSize; }
    void setTooltipSize(const QSizeF& size);

    bool hovering() const { return m_hoverDate.has_value(); }
    QDateTime hoverDate() const { return m_hoverDate.value_or(QDateTime()); }
    QString tooltipHeader() const;
    QVariantList tooltipRows() const;
    qint64 tooltipTotal() const;
    QPointF tooltipCenter() const;
    QRectF plotArea() const;
    double areaTopOpacity() const { return m_model->areaTopOpacity(); }
    int segmentCount() const { return int(m_model->segments().size()); }
    QString accessibilityLabel() const;
    QString accessibilityDescription() const;

    const RevenueChartModel& model() const { return *m_model; }

    // The pointer at x in the item's coordinates; outside the plot it takes the nearest edge's date.
    Q_INVOKABLE void hoverAt(double x);
    Q_INVOKABLE void clearHover();

    void paint(QPainter* painter) override;

signals:
    void inputChanged();
    void hoverChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void rebuild();
    void measurePlot();
    // x of a date in the item's coordinates.
    double xOf(const QDateTime& date) const;
    double yOf(double value) const;
    void paintBase(QPainter& painter) const;

    QVariantList m_pointList;
    QVariantList m_seriesList;
    QList<SeriesPoint> m_points;
    QList<RevenueChartModel::Series> m_series;
    QString m_currency = QStringLiteral("USD");
    QString m_rangeText = QStringLiteral("d30");
    QStringList m_hidden;
    bool m_privacy = false;
    QString m_title;
    QColor m_accentColor = QColor("#0A84FF");
    QColor m_secondaryColor = Qt::gray;
    QFont m_axisFont;
    QSizeF m_tooltipSize;

    std::unique_ptr<RevenueChartModel> m_model;
    QList<RevenueChartModel::Tick> m_yTicks;
    QList<RevenueChartModel::Tick> m_xTicks;
    std::pair<QDateTime, QDateTime> m_domain;
    double m_yTop = 1;
    QRectF m_plot;
    std::optional<QDateTime> m_hoverDate;
    QImage m_base; // everything but the hover marks, at the item's size
};
