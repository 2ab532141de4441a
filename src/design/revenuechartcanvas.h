#pragma once

#include "design/revenuechartmodel.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QQuickPaintedItem>
#include <QVariantAnimation>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

// Draws the revenue chart: areas and lines on the one monotone curve, dashed grid lines with money labels
// at the trailing edge, date labels below, and while the pointer is over it the dashed rule and a dot per
// series. Everything but the rule and dots is kept as a picture, so hovering repaints only those. A change
// of the hidden series moves there: the leaving series fade out and the coming ones in while the scale
// springs to its new top; under reduced motion the two pictures only cross-fade.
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
    // 1 while the chart stands still; from 0 to 1 on the way to a change of the hidden series.
    Q_PROPERTY(double hiddenProgress READ hiddenProgress NOTIFY hiddenProgressChanged)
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
    double hiddenProgress() const { return m_change ? m_change->progress : 1; }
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
    void hiddenProgressChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    // A change of the hidden series on its way: what was drawn before, and the scale of either end.
    struct HiddenChange {
        std::unique_ptr<RevenueChartModel> before;
        // Every series drawn before or after, in drawing order.
        std::unique_ptr<RevenueChartModel> either;
        QList<RevenueChartModel::Tick> ticksBefore;
        double topBefore = 1;
        double topAfter = 1;
        QRectF plotBefore;
        QRectF plotAfter;
        // Set under reduced motion: the picture before, which the new one only fades over.
        QImage pictureBefore;
        double progress = 0;
    };

    void rebuild();
    void endHiddenChange();
    void setHiddenProgress(double progress);
    // The kept picture, painted first when the inputs or the size have changed.
    const QImage& picture();
    void measurePlot();
    // x of a date in the item's coordinates.
    double xOf(const QDateTime& date) const;
    double yOf(double value) const;
    void paintBase(QPainter& painter) const;
    void paintGrid(QPainter& painter, const QFontMetricsF& metrics, const RevenueChartModel::Tick& tick,
                   double opacity) const;
    void paintSeries(QPainter& painter, const RevenueChartModel& model, double areaTopOpacity,
                     const std::function<double(const QString&)>& opacity) const;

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
    bool m_painted = false;
    std::optional<HiddenChange> m_change;
    QVariantAnimation m_hiddenAnimation;
};
