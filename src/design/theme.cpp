#include "design/theme.h"

#include "design/contrast.h"
#include "design/palette.h"
#include "design/typography.h"
#include "platform/desktopsettings.h"

#include <QGuiApplication>
#include <QJSEngine>
#include <QQuickStyle>
#include <QQuickWindow>

#include <utility>

namespace {

const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
const QString contrastKey = QStringLiteral("contrast");
// The portal's colour schemes: no preference, prefer dark, prefer light.
constexpr uint preferDark = 1;
constexpr uint preferLight = 2;
constexpr uint highContrastValue = 1;
// Added to a minimum contrast so that it still holds once the colours are rounded to 8-bit pixels.
constexpr double roundingMargin = 0.05;
// Text is made for 4.5:1 with room to spare: thin strokes anti-alias towards the fill they are drawn on.
constexpr double textContrast = 5.0;

QColor gray(double white, double alpha = 1.0) {
    return QColor::fromRgbF(float(white), float(white), float(white), float(alpha));
}

QColor fromRgb(const Rgb& rgb) {
    return QColor::fromRgbF(float(rgb.red), float(rgb.green), float(rgb.blue));
}

Rgb toRgb(const QColor& color) {
    return {color.redF(), color.greenF(), color.blueF()};
}

std::optional<uint> portalNumber(const QString& key) {
    const std::optional<QVariant> value = DesktopSettings::instance().read(appearanceGroup, key);
    if (!value || !value->canConvert<uint>())
        return std::nullopt;
    return value->toUInt();
}

} // namespace

Theme::Theme()
    : m_paletteDark(QGuiApplication::palette().color(QPalette::Window).lightnessF() < 0.5)
    , m_dark(m_paletteDark)
    , m_desktopHighlight(QGuiApplication::palette().color(QPalette::Highlight)) {
    readDesktop();
    connect(&DesktopSettings::instance(), &DesktopSettings::settingChanged, this,
            &Theme::desktopSettingChanged);
}

void Theme::readDesktop() {
    const auto scheme = portalNumber(colorSchemeKey);
    setDark(scheme == preferDark || (scheme != preferLight && m_paletteDark));
    if (const auto contrast = portalNumber(contrastKey))
        setHighContrast(*contrast == highContrastValue);
}

void Theme::desktopSettingChanged(const QString& group, const QString& key, const QVariant& value) {
    if (group != appearanceGroup || !value.canConvert<uint>())
        return;
    if (key == colorSchemeKey) {
        const uint scheme = value.toUInt();
        setDark(scheme == preferDark || (scheme != preferLight && m_paletteDark));
    } else if (key == contrastKey) {
        setHighContrast(value.toUInt() == highContrastValue);
    }
}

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

namespace {

// Gives every Qt Quick window the theme's palette as it is first shown, whoever made the window.
class WindowPainter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* window = qobject_cast<QQuickWindow*>(watched))
                Theme::paintWindow(window);
        }
        return false;
    }
};

const char* const paintedProperty = "pennyloftThemePainted";

} // namespace

void Theme::installOnApplication() {
    static bool installed = false;
    if (std::exchange(installed, true))
        return;
    // The plain style draws from the palette alone, so the theme's colours reach every control.
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QGuiApplication::setFont(Typography::body());
    Theme* theme = instance();
    QGuiApplication::setPalette(theme->palette());
    connect(theme, &Theme::changed, qApp, [theme] { QGuiApplication::setPalette(theme->palette()); });
    qApp->installEventFilter(new WindowPainter(qApp));
}

void Theme::paintWindow(QQuickWindow* window) {
    static const std::pair<QPalette::ColorRole, const char*> roles[] = {
        {QPalette::Window, "window"},
        {QPalette::WindowText, "windowText"},
        {QPalette::Base, "base"},
        {QPalette::AlternateBase, "alternateBase"},
        {QPalette::Text, "text"},
        {QPalette::PlaceholderText, "placeholderText"},
        {QPalette::Button, "button"},
        {QPalette::ButtonText, "buttonText"},
        {QPalette::BrightText, "brightText"},
        {QPalette::Highlight, "highlight"},
        {QPalette::HighlightedText, "highlightedText"},
        {QPalette::ToolTipBase, "toolTipBase"},
        {QPalette::ToolTipText, "toolTipText"},
        {QPalette::Link, "link"},
        {QPalette::Light, "light"},
        {QPalette::Midlight, "midlight"},
        {QPalette::Mid, "mid"},
        {QPalette::Dark, "dark"},
        {QPalette::Shadow, "shadow"},
    };
    static const std::pair<QPalette::ColorGroup, const char*> groups[] = {
        {QPalette::Active, "active"}, {QPalette::Inactive, "inactive"}, {QPalette::Disabled, "disabled"}};
    const auto paint = [window] {
        auto* target = window->property("palette").value<QObject*>();
        if (!target)
            return;
        const QPalette palette = instance()->palette();
        for (const auto& [group, groupName] : groups) {
            QObject* colors = target->property(groupName).value<QObject*>();
            for (const auto& [role, roleName] : roles) {
                if (colors)
                    colors->setProperty(roleName, palette.color(group, role));
            }
        }
    };
    // Painted once: a window told again before it shows keeps the one connection.
    if (window->property(paintedProperty).toBool())
        return;
    window->setProperty(paintedProperty, true);
    paint();
    connect(instance(), &Theme::changed, window, paint);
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

void Theme::setDesktopHighlight(const QColor& highlight) {
    if (m_desktopHighlight == highlight)
        return;
    m_desktopHighlight = highlight;
    emit changed();
}

QColor Theme::background() const {
    return fromRgb(windowBackground(Appearance{m_dark, m_highContrast}));
}

QColor Theme::sidebarBackground() const {
    return m_dark ? QColor::fromRgbF(0.12f, 0.12f, 0.13f) : QColor::fromRgbF(0.90f, 0.90f, 0.92f);
}

QColor Theme::label() const {
    if (m_highContrast)
        return m_dark ? gray(1.0) : gray(0.0);
    return m_dark ? gray(1.0, 0.85) : gray(0.0, 0.85);
}

// Secondary and tertiary text keep 4.5:1 on every surface of the window; tertiary is only a shade lighter.
QColor Theme::secondaryLabel() const {
    return m_dark ? gray(1.0, m_highContrast ? 0.75 : 0.62) : gray(0.0, m_highContrast ? 0.75 : 0.62);
}

QColor Theme::tertiaryLabel() const {
    return m_dark ? gray(1.0, m_highContrast ? 0.65 : 0.55) : gray(0.0, m_highContrast ? 0.65 : 0.56);
}

QColor Theme::quaternaryFill() const {
    return m_dark ? gray(1.0, m_highContrast ? 0.16 : 0.1) : gray(0.0, m_highContrast ? 0.1 : 0.05);
}

QColor Theme::secondaryFill() const {
    return m_dark ? gray(1.0, m_highContrast ? 0.32 : 0.2) : gray(0.0, m_highContrast ? 0.24 : 0.14);
}

QColor Theme::cardFill() const {
    return m_dark ? gray(1.0, 0.07) : gray(1.0, 0.75);
}

QColor Theme::separator() const {
    return m_dark ? gray(1.0, m_highContrast ? 0.45 : 0.12) : gray(0.0, m_highContrast ? 0.45 : 0.1);
}

QColor Theme::opaque(const QColor& color) const {
    // Alpha over the window background, so that widgets drawing it without blending get the same colour.
    const QColor base = background();
    const float a = color.alphaF();
    return QColor::fromRgbF(base.redF() + (color.redF() - base.redF()) * a,
                            base.greenF() + (color.greenF() - base.greenF()) * a,
                            base.blueF() + (color.blueF() - base.blueF()) * a);
}

QColor Theme::baseFill() const {
    return m_dark ? QColor::fromRgbF(0.2f, 0.2f, 0.21f) : gray(1.0);
}

QColor Theme::buttonFill() const {
    return m_dark ? QColor::fromRgbF(0.3f, 0.3f, 0.31f) : QColor::fromRgbF(0.87f, 0.87f, 0.89f);
}

QColor Theme::readableOnSurfaces(const QColor& color, double minimum) const {
    // The window, the sidebar, a card and a field all lie on one side of mid-grey, so each step keeps what
    // the ones before it reached.
    Rgb readable = toRgb(color);
    for (const QColor& surface : {background(), sidebarBackground(), opaque(cardFill()), baseFill()})
        readable = contrastAdjusted(readable, toRgb(surface), minimum + roundingMargin);
    return fromRgb(readable);
}

QColor Theme::accent() const {
    // Light: darkened until white text on it reaches 4.5:1 with room to spare, which also sets it apart
    // from every light surface. Dark: lightened until a switch or a default button in it
    // stands out from every dark surface; text on it is then black.
    if (!m_dark)
        return fromRgb(contrastAdjusted(toRgb(m_desktopHighlight), Rgb{1, 1, 1}, textContrast));
    return readableOnSurfaces(m_desktopHighlight, 3.0);
}

QColor Theme::accentText() const {
    // The dark appearance's accent, bright enough to stand out, takes black text; the light one white.
    return fromRgb(textOn(toRgb(accent())));
}

QColor Theme::selectionFill() const {
    // The accent a quarter over the window: the label stays readable on it.
    QColor tint = accent();
    tint.setAlphaF(0.25f);
    return opaque(tint);
}

QColor Theme::controlTrack() const {
    return readableOnSurfaces(opaque(secondaryFill()), 3.0);
}

QColor Theme::positiveText() const {
    return readableOnSurfaces(Palette::positive(), textContrast);
}

QColor Theme::negativeText() const {
    return readableOnSurfaces(Palette::negative(), textContrast);
}

QColor Theme::warningText() const {
    return readableOnSurfaces(Palette::orange(), textContrast);
}

QColor Theme::goldText() const {
    return readableOnSurfaces(Palette::gold(), textContrast);
}

QColor Theme::destructiveText() const {
    return fromRgb(contrastAdjusted(toRgb(negativeText()), toRgb(buttonFill()), textContrast));
}

QColor Theme::accentSymbol() const {
    const double minimum = m_highContrast ? 4.5 : 3.0;
    // Readable on the sidebar and on the window: both lie on one side of mid-grey, so the second step
    // keeps what the first reached.
    const Rgb onSidebar = contrastAdjusted(toRgb(m_desktopHighlight), toRgb(sidebarBackground()), minimum);
    return fromRgb(contrastAdjusted(onSidebar, toRgb(background()), minimum));
}

QPalette Theme::palette() const {
    const QColor window = background();
    const QColor text = opaque(label());
    const QColor secondary = opaque(secondaryLabel());
    // Basic controls paint a default or checked button and an on switch with `Dark` and its text with
    // `BrightText`, an off switch with `Midlight`, and a highlighted menu or list entry with `Light` under
    // the window text.
    QPalette palette;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::WindowText, disabled ? secondary : text);
        palette.setColor(group, QPalette::Base, baseFill());
        palette.setColor(group, QPalette::AlternateBase, opaque(quaternaryFill()));
        palette.setColor(group, QPalette::Text, disabled ? secondary : text);
        palette.setColor(group, QPalette::PlaceholderText, secondary);
        // A disabled control keeps its shape but loses its fill's weight and its text's strength.
        palette.setColor(group, QPalette::Button, disabled ? opaque(quaternaryFill()) : buttonFill());
        palette.setColor(group, QPalette::ButtonText, disabled ? opaque(tertiaryLabel()) : text);
        palette.setColor(group, QPalette::BrightText, disabled ? opaque(tertiaryLabel()) : accentText());
        palette.setColor(group, QPalette::Highlight, accent());
        palette.setColor(group, QPalette::HighlightedText, accentText());
        palette.setColor(group, QPalette::ToolTipBase, baseFill());
        palette.setColor(group, QPalette::ToolTipText, text);
        palette.setColor(group, QPalette::Link, accentSymbol());
        palette.setColor(group, QPalette::Light, selectionFill());
        palette.setColor(group, QPalette::Midlight, disabled ? opaque(quaternaryFill()) : controlTrack());
        palette.setColor(group, QPalette::Mid, opaque(separator()));
        palette.setColor(group, QPalette::Dark, disabled ? opaque(secondaryFill()) : accent());
        palette.setColor(group, QPalette::Shadow, gray(0.0));
    }
    return palette;
}
