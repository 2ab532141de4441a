#pragma once

#include <QColor>
#include <QList>
#include <QQuickPaintedItem>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The colour step's preview: the app being added stacked on top of the user's other apps over 14 made-up
// days, the others faded in their own colours. The values depend only on the number and order of the
// series, so every redraw looks the same.
class PreviewStackedChart : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // The other apps, each {name, colorHex}, in the order they stack.
    Q_PROPERTY(QVariantList apps READ apps WRITE setApps NOTIFY appsChanged)
    Q_PROPERTY(QString highlightName READ highlightName WRITE setHighlightName NOTIFY highlightNameChanged)
    // The highlighted series' colour as drawn; QML animates it towards the chosen colour.
    Q_PROPERTY(QColor highlightColor READ highlightColor WRITE setHighlightColor NOTIFY highlightColorChanged)
    Q_PROPERTY(QString accessibilityLabel READ accessibilityLabel NOTIFY highlightNameChanged)
public:
    struct Series {
        QString name;
        QString colorHex;
    };
    struct Point {
        QString series;
        int day = 0;
        double value = 0;

        QString id() const;
    };

    static constexpr int days = 14;
    static constexpr double fadedOpacity = 0.35;

    explicit PreviewStackedChart(QQuickItem* parent = nullptr);

    // The other apps' series in order, then the highlighted one: 14 points each, by series then day.
    static QList<Point> points(const QList<Series>& apps, const QString& highlightName);

    QVariantList apps() const { return m_appList; }
    void setApps(const QVariantList& apps);
    const QString& highlightName() const { return m_highlightName; }
    void setHighlightName(const QString& name);
    QColor highlightColor() const { return m_highlightColor; }
    void setHighlightColor(const QColor& color);
    QString accessibilityLabel() const;

    void paint(QPainter* painter) override;

signals:
    void appsChanged();
    void highlightNameChanged();
    void highlightColorChanged();

private:
    QVariantList m_appList;
    QList<Series> m_apps;
    QString m_highlightName;
    QColor m_highlightColor = Qt::black;
};
