/*
 * Turns a widget snapshot into the values the panel binds to, and passes on its pause, open and
 * quit actions. Figures come in through setSnapshot. The pause is read on first demand and cached
 * in m_pausedUntil; refreshPause reads it again, and each pause action calls that after writing.
 */
#include "tray/menubarcontentmodel.h"

#include "core/appmodel.h"
#include "design/minirevenuechartcanvas.h"

#include <QCoreApplication>
#include <QTimeZone>

MenuBarContentModel::MenuBarContentModel(AppModel& model, const Clock& clock, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_pause(model.defaults(), clock)
    , m_display(WidgetSnapshot::empty(), std::nullopt) {}

void MenuBarContentModel::setSnapshot(const WidgetSnapshot& snapshot) {
    WidgetDisplayModel display(snapshot, std::nullopt);
    // The comparison is on the display model, so a new snapshot that yields the same display emits
    // nothing.
    if (display == m_display)
        return;
    m_display = std::move(display);
    emit figuresChanged();
}

QString MenuBarContentModel::salesCountText() const {
    const qint64 count = m_display.salesCount;
    return QString::number(count) + (count == 1 ? QStringLiteral(" sale") : QStringLiteral(" sales"));
}

std::optional<double> MenuBarContentModel::deltaFraction(qint64 today, qint64 yesterdaySameTime) {
    // A base of zero would divide by zero and a negative one would flip the sign. Otherwise 1500
    // against 1000 gives 0.5, and 500 against 1000 gives -0.5.
    if (yesterdaySameTime < 1)
        return std::nullopt;
    return (double(today) - double(yesterdaySameTime)) / double(yesterdaySameTime);
}

QVariant MenuBarContentModel::delta() const {
    const auto fraction = deltaFraction(m_display.todayMinor, m_display.yesterdaySameTimeMinor);
    // A null pointer in the variant reaches QML as null; an empty QVariant would arrive as
    // undefined.
    return fraction ? QVariant(*fraction) : QVariant::fromValue(nullptr);
}

QVariantList MenuBarContentModel::hourlyBars() const {
    return MiniRevenueChartCanvas::barList(m_display.hourly);
}

const std::optional<QDateTime>& MenuBarContentModel::pausedUntil() {
    // The outer optional tells "not read yet" from "read, and no pause", so the absence of a pause
    // is cached too.
    if (!m_pausedUntil)
        m_pausedUntil = m_pause.pausedUntil();
    return *m_pausedUntil;
}

QString MenuBarContentModel::pausedLine() {
    const auto& until = pausedUntil();
    return until ? PauseControls::pausedLine(*until, QTimeZone::systemTimeZone()) : QString();
}

void MenuBarContentModel::refreshPause() {
    const std::optional<QDateTime> fresh = m_pause.pausedUntil();
    // Before the first read there is nothing to compare with, so the signal goes out even without
    // a pause.
    if (m_pausedUntil && *m_pausedUntil == fresh)
        return;
    m_pausedUntil = fresh;
    emit pausedUntilChanged();
}

void MenuBarContentModel::openApp() {
    m_model.openMainWindow();
}

void MenuBarContentModel::pauseForOneHour() {
    m_pause.pauseForOneHour();
    refreshPause();
}

void MenuBarContentModel::pauseUntilTomorrow() {
    m_pause.pauseUntilTomorrow();
    refreshPause();
}

void MenuBarContentModel::resumeNotifications() {
    m_pause.resume();
    refreshPause();
}

void MenuBarContentModel::quit() {
    QCoreApplication::quit();
}
