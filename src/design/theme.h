#pragma once

#include <QColor>
#include <QObject>
#include <QPalette>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;
class QQuickWindow;

// The window's appearance and the colours that follow it: labels, fills, the sidebar and the accent. Light
// or dark comes from the desktop (the settings portal's colour scheme, followed live, else the platform
// palette's window colour); the accent is the desktop's highlight colour, darkened where needed so that text
// on it stays readable. The application palette is made from it, so Qt's controls and our own items always
// agree. Screenshots and tests set the appearance directly.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY changed)
    Q_PROPERTY(bool highContrast READ highContrast WRITE setHighContrast NOTIFY changed)
    Q_PROPERTY(QColor background READ background NOTIFY changed)
    Q_PROPERTY(QColor sidebarBackground READ sidebarBackground NOTIFY changed)
    Q_PROPERTY(QColor label READ label NOTIFY changed)
    Q_PROPERTY(QColor secondaryLabel READ secondaryLabel NOTIFY changed)
    Q_PROPERTY(QColor tertiaryLabel READ tertiaryLabel NOTIFY changed)
    Q_PROPERTY(QColor quaternaryFill READ quaternaryFill NOTIFY changed)
    Q_PROPERTY(QColor secondaryFill READ secondaryFill NOTIFY changed)
    Q_PROPERTY(QColor cardFill READ cardFill NOTIFY changed)
    Q_PROPERTY(QColor separator READ separator NOTIFY changed)
    Q_PROPERTY(QColor accent READ accent NOTIFY changed)
    Q_PROPERTY(QColor accentText READ accentText NOTIFY changed)
    Q_PROPERTY(QColor accentSymbol READ accentSymbol NOTIFY changed)
    Q_PROPERTY(QColor selectionFill READ selectionFill NOTIFY changed)
    Q_PROPERTY(QColor positiveText READ positiveText NOTIFY changed)
    Q_PROPERTY(QColor negativeText READ negativeText NOTIFY changed)
    Q_PROPERTY(QColor warningText READ warningText NOTIFY changed)
    Q_PROPERTY(QColor goldText READ goldText NOTIFY changed)
    Q_PROPERTY(QColor destructiveText READ destructiveText NOTIFY changed)
public:
    static Theme* create(QQmlEngine*, QJSEngine*);
    // The one instance QML uses, for C++ that sets the appearance.
    static Theme* instance();
    // One Controls style, the type scale's body font and this theme's palette for every window: the app
    // and every view test call it before their first QML loads, so both render alike.
    static void installOnApplication();
    // Gives a Qt Quick window this theme's palette, now and whenever the theme changes. Quick windows keep
    // the style's own palette rather than the application's, so each is told: as it first shows, or earlier
    // by its maker, before its bindings first run.
    static void paintWindow(QQuickWindow* window);

    bool dark() const { return m_dark; }
    void setDark(bool dark);
    bool highContrast() const { return m_highContrast; }
    void setHighContrast(bool highContrast);
    // Light or dark (and increased contrast) as the desktop says now; the theme also follows its changes.
    void readDesktop();
    // The desktop's highlight colour that the accent is made from.
    void setDesktopHighlight(const QColor& highlight);

    QColor background() const;
    QColor sidebarBackground() const;
    QColor label() const;
    QColor secondaryLabel() const;
    QColor tertiaryLabel() const;
    QColor quaternaryFill() const;
    // Selection capsules and remainder pieces: stronger than the quaternary fill.
    QColor secondaryFill() const;
    QColor cardFill() const;
    QColor separator() const;
    // Selected rows, default buttons, chosen segments and on switches; `accentText` is drawn on it.
    QColor accent() const;
    QColor accentText() const;
    // The accent as a symbol or a focus ring, readable on the sidebar and on the window.
    QColor accentSymbol() const;
    // The highlighted entry of a menu or a list, under the label colour.
    QColor selectionFill() const;
    // The track of a switch that is off, standing out from the surface it sits on.
    QColor controlTrack() const;
    // The gain, loss, warning and milestone colours as text and symbols, readable on every surface.
    QColor positiveText() const;
    QColor negativeText() const;
    QColor warningText() const;
    QColor goldText() const;
    // The loss colour as the text of a destructive button, readable on the button.
    QColor destructiveText() const;
    QPalette palette() const;

signals:
    void changed();

private:
    // One instance for QML and C++ alike, so that C++ can set the appearance QML shows.
    Theme();
    void desktopSettingChanged(const QString& group, const QString& key, const QVariant& value);
    // A colour with alpha as it shows over the window background.
    QColor opaque(const QColor& color) const;
    QColor baseFill() const;
    QColor buttonFill() const;
    // `color` darkened or lightened until it reaches `minimum` on every surface of the window.
    QColor readableOnSurfaces(const QColor& color, double minimum) const;

    bool m_paletteDark = false;
    bool m_dark = false;
    bool m_highContrast = false;
    QColor m_desktopHighlight;
};
