#pragma once

#include <QQuickPaintedItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

class QPainter;

// The product mark: the artwork square of our icon, filling a `size` × `size` square.
class BrandMark : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double size READ size WRITE setSize NOTIFY sizeChanged)
public:
    explicit BrandMark(QQuickItem* parent = nullptr);

    double size() const { return m_size; }
    void setSize(double size);

    void paint(QPainter* painter) override;

    // Where the whole icon is drawn so that its artwork square fills (0, 0, size × size). The icon's
    // margin lies outside and is transparent.
    static QRectF iconRect(double size);
    // The icon drawn so that its artwork square fills the square `target`.
    static void paintArtwork(QPainter* painter, const QRectF& target);

signals:
    void sizeChanged();

private:
    double m_size = 0;
};
