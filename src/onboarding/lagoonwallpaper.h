#pragma once

#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

class QPainter;

// A stylised desktop picture, a sky over two green hills, that keeps its proportions at any size. It
// stands for the user's desktop in the onboarding's miniatures.
class LagoonWallpaper : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // The picture's corners, rounded for a miniature screen.
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)
public:
    explicit LagoonWallpaper(QQuickItem* parent = nullptr);

    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);

    void paint(QPainter* painter) override;

    // The hills in a `size` picture, top-left origin, y down.
    static QPainterPath backHill(const QSizeF& size);
    static QPainterPath frontHill(const QSizeF& size);
    static void paintWallpaper(QPainter* painter, const QSizeF& size);

signals:
    void cornerRadiusChanged();

private:
    double m_cornerRadius = 0;
};
