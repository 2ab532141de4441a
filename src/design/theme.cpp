#include "design/theme.h"

#include "design/contrast.h"

#include <QGuiApplication>
#include <QJSEngine>
#include <QPalette>

namespace {

QColor gray(double white, double alpha = 1.0) {
    return QColor::fromRgbF(float(white), float(white), float(white), float(alpha));
}

} // namespace

Theme::Theme()
    : m_dark(QGuiApplication::palette().color(QPalette::Window).lightnessF() < 0.5) {}

Theme* Theme::create(QQmlEngine*, QJSEngine*) {
    Theme* theme = instance();
    // The engine must not delete the instance that C++ keeps using.
    QJSEngine::setObjectOwnership(theme, QJSEngine::CppOwnership);
    return theme;
}

Theme* Theme::instance() {
    static Theme* theme = new Theme;
    return theme;
}

void Theme::setDark(bool dark) {
    if (m_dark == dark)
        return;
    m_dark = dark;
    emit changed();
}

void Theme::setHighContrast(bool highContrast) {
    if (m_highContrast == highContrast)
        return;
    m_highContrast = highContrast;
    emit changed();
}

QColor Theme::background() const {
    const Rgb rgb = windowBackground(Appearance{m_dark, m_highContrast});
    return QColor::fromRgbF(float(rgb.red), float(rgb.green), float(rgb.blue));
}

QColor Theme::label() const {
    return m_dark ? gray(1.0, 0.85) : gray(0.0, 0.85);
}

QColor Theme::secondaryLabel() const {
    return m_dark ? gray(1.0, m_highContrast ? 0.7 : 0.55) : gray(0.0, m_highContrast ? 0.7 : 0.5);
}

QColor Theme::tertiaryLabel() const {
    return m_dark ? gray(1.0, 0.25) : gray(0.0, 0.26);
}

QColor Theme::quaternaryFill() const {
    return m_dark ? gray(1.0, 0.1) : gray(0.0, 0.05);
}

QColor Theme::cardFill() const {
    return m_dark ? gray(1.0, 0.07) : gray(1.0, 0.75);
}
