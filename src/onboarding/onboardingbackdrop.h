#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

class QPainter;
class Theme;

// The soft glow behind every onboarding page: the window colour with teal from the top-leading corner and
// gold from the bottom-trailing one, following the theme's appearance.
class OnboardingBackdrop : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
public:
    struct Layers {
        QColor window;
        double tealOpacity = 0;
        double goldOpacity = 0;
    };

    explicit OnboardingBackdrop(QQuickItem* parent = nullptr);

    // The window colour and the two glows' opacities for the theme's appearance now.
    static Layers layers(const Theme& theme);
    static void paintBackdrop(QPainter* painter, const QSizeF& size, const Layers& layers,
                              Qt::LayoutDirection direction);

    void paint(QPainter* painter) override;
};
