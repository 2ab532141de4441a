#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// A soft shadow under a rounded shape: one blurred corner image per radius and blur, stretched over any
// size as nine slices, so the blur is never redone while the shape changes size. The item is the shape
// grown by twice the blur on every side; `blur` is the shadow's radius, about twice the Gaussian's sigma.
class SoftShadow : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY changed)
    Q_PROPERTY(double blur READ blur WRITE setBlur NOTIFY changed)
    Q_PROPERTY(double offsetY READ offsetY WRITE setOffsetY NOTIFY changed)
    // The largest radius a growing shape will take: its tile is made for it at once instead of anew at
    // each step of the growth. 0 for a shape whose corners must be exact.
    Q_PROPERTY(
        double largestCornerRadius READ largestCornerRadius WRITE setLargestCornerRadius NOTIFY changed)
public:
    explicit SoftShadow(QQuickItem* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    double blur() const { return m_blur; }
    void setBlur(double blur);
    double offsetY() const { return m_offsetY; }
    void setOffsetY(double offset);
    double largestCornerRadius() const { return m_largestCornerRadius; }
    void setLargestCornerRadius(double radius);

    void paint(QPainter* painter) override;

    // The nine-slice source: a rounded square of `radius` blurred by `blur`, in `color`, `margin` wide
    // borders of blur around it.
    static QImage shadowTile(int radius, int blur, const QColor& color);

signals:
    void changed();

private:
    QColor m_color = Qt::black;
    double m_cornerRadius = 0;
    double m_blur = 0;
    double m_offsetY = 0;
    double m_largestCornerRadius = 0;
    QImage m_tile;
    int m_tileRadius = -1;
};
