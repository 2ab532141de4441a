#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

class QPainter;

// The black body of the notch island: a dark sheen, a glow in the app's colour, grain, a hairline edge and
// a thin coloured line along the bottom, all faded out above the notch. Under increased contrast it is the
// black body with a white outline only.
class NotchIslandSurface : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY changed)
    Q_PROPERTY(double notchHeight READ notchHeight WRITE setNotchHeight NOTIFY changed)
    Q_PROPERTY(QColor accent READ accent WRITE setAccent NOTIFY changed)
    Q_PROPERTY(double glow READ glow WRITE setGlow NOTIFY changed)
    Q_PROPERTY(bool highContrast READ highContrast WRITE setHighContrast NOTIFY changed)
public:
    struct Style {
        double radius = 10;
        double notchHeight = 0;
        QColor accent;
        double glow = 0;
        bool highContrast = false;
    };

    explicit NotchIslandSurface(QQuickItem* parent = nullptr);

    double radius() const { return m_style.radius; }
    void setRadius(double radius);
    double notchHeight() const { return m_style.notchHeight; }
    void setNotchHeight(double height);
    QColor accent() const { return m_style.accent; }
    void setAccent(const QColor& accent);
    double glow() const { return m_style.glow; }
    void setGlow(double glow);
    bool highContrast() const { return m_style.highContrast; }
    void setHighContrast(bool highContrast);

    void paint(QPainter* painter) override;

    // The surface in a `size` rectangle at the origin.
    static void paintSurface(QPainter* painter, const QSizeF& size, const Style& style, qreal ratio);
    // Where the fade mask is clear (above) and opaque (below), as fractions of the height.
    static std::pair<double, double> fadeStops(double notchHeight, double height);

signals:
    void changed();

private:
    template <typename T> void assign(T& field, const T& value);

    Style m_style;
};
