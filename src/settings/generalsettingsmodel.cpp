/*
 * Reads the General tab's choices from the model's UserDefaults and writes them back there,
 * keeping no copy of its own. The getters compute their answer from the store on each call, and
 * the pickers work in row numbers that are translated to stored text here. Setters emit nothing
 * themselves: a write comes back through the store's changed signal into defaultChanged(), which
 * picks the property signal to emit. Without an AppModel the getters answer with defaults and the
 * setters do nothing.
 */
#include "settings/generalsettingsmodel.h"

#include "appdetail/appcurrencychoice.h"
#include "core/appmodel.h"
#include "design/revenueperiodlabel.h"
#include "model/preferences.h"
#include "model/preferredbasecurrency.h"
#include "platform/userdefaults.h"

#include <QVariantMap>

namespace {

// These keys serve both the reads and writes and the comparison in defaultChanged(); renaming one
// leaves values stored under the old name unread.
const QString currencyKey = QStringLiteral("baseCurrency");
const QString privacyKey = QStringLiteral("privacyMode");
const QString menuBarKey = QStringLiteral("menuBarMode");
const QString periodKey = QStringLiteral("sidebarRevenuePeriod");

QVariantMap row(const QString& value, const QString& label) {
    return {{QStringLiteral("value"), value}, {QStringLiteral("label"), label}};
}

QString menuBarLabel(MenuBarMode mode) {
    switch (mode) {
    case MenuBarMode::todayTotal:
        return QStringLiteral("Today's total");
    case MenuBarMode::lastSale:
        return QStringLiteral("Last sale");
    case MenuBarMode::todayAndCount:
        return QStringLiteral("Today + count");
    case MenuBarMode::iconOnly:
        return QStringLiteral("Icon only");
    }
    // Reached only by a value outside the enumerators. With no default label, a compiler that
    // checks enum switches can point out a new mode that lacks its text.
    return {};
}

} // namespace

// The order here is the order of the picker's rows: currencyIndex() and chooseCurrency() both
// count in it, so "USD" is row 0 and "GBP" row 2.
const QStringList& GeneralSettingsModel::currencyCodes() {
    static const QStringList codes = {"USD", "EUR", "GBP", "RON", "CAD", "AUD", "CHF", "JPY", "SEK", "NOK",
                                      "DKK", "PLN", "CZK", "HUF", "INR", "BRL", "MXN", "SGD", "NZD"};
    return codes;
}

GeneralSettingsModel::GeneralSettingsModel(QObject* parent)
    : QObject(parent) {}

void GeneralSettingsModel::setModel(AppModel* model) {
    if (m_model == model)
        return;
    // Without this, changes in the previous model's store would still raise signals here.
    if (m_model)
        disconnect(&m_model->defaults(), nullptr, this, nullptr);
    m_model = model;
    if (m_model)
        connect(&m_model->defaults(), &UserDefaults::changed, this, &GeneralSettingsModel::defaultChanged);
    // Another store may hold other values, so every property that depends on it is announced along
    // with the model.
    emit modelChanged();
    emit baseCurrencyChanged();
    emit menuBarModeChanged();
    emit sidebarPeriodChanged();
    emit privacyModeChanged();
}

QVariantList GeneralSettingsModel::currencyChoices() const {
    QVariantList rows;
    for (const QString& code : currencyCodes())
        rows.append(row(code, currencyOptionLabel(code)));
    return rows;
}

QVariantList GeneralSettingsModel::menuBarModes() const {
    QVariantList rows;
    for (MenuBarMode mode : allCases<MenuBarMode>())
        rows.append(row(storedText(mode), menuBarLabel(mode)));
    return rows;
}

QVariantList GeneralSettingsModel::sidebarPeriods() const {
    QVariantList rows;
    for (RevenuePeriod period : allCases<RevenuePeriod>())
        rows.append(row(storedText(period), revenuePeriodLabel(period)));
    return rows;
}

QString GeneralSettingsModel::baseCurrency() const {
    return m_model ? preferredBaseCurrency(m_model->defaults()) : localeCurrencyOrUSD();
}

// A code equal to the effective one is not written, even when that one is only a fallback and
// nothing is stored.
void GeneralSettingsModel::setBaseCurrency(const QString& code) {
    if (m_model && currencyCodes().contains(code) && code != baseCurrency())
        m_model->defaults().set(currencyKey, code);
}

int GeneralSettingsModel::currencyIndex() const {
    return int(currencyCodes().indexOf(baseCurrency()));
}

// Absent text counts as todayTotal, while text that names no mode gives -1. The enumerator's
// number is used as the row, so the enumerators must be numbered in the order allCases() lists
// them.
int GeneralSettingsModel::menuBarModeIndex() const {
    const std::optional<QString> stored = m_model ? m_model->defaults().string(menuBarKey) : std::nullopt;
    const auto mode = fromStoredText<MenuBarMode>(stored.value_or(storedText(MenuBarMode::todayTotal)));
    return mode ? int(*mode) : -1;
}

int GeneralSettingsModel::sidebarPeriodIndex() const {
    if (!m_model)
        return int(RevenuePeriod::today);
    return int(storedPreference(m_model->defaults(), periodKey, RevenuePeriod::today));
}

void GeneralSettingsModel::chooseCurrency(int index) {
    if (index >= 0 && index < currencyCodes().size())
        setBaseCurrency(currencyCodes().at(index));
}

void GeneralSettingsModel::chooseMenuBarMode(int index) {
    const auto modes = allCases<MenuBarMode>();
    // For unknown stored text menuBarModeIndex() is -1, which no valid row equals, so any choice
    // then replaces that text.
    if (!m_model || index < 0 || size_t(index) >= modes.size() || index == menuBarModeIndex())
        return;
    m_model->defaults().set(menuBarKey, storedText(modes[size_t(index)]));
}

void GeneralSettingsModel::chooseSidebarPeriod(int index) {
    const auto periods = allCases<RevenuePeriod>();
    if (!m_model || index < 0 || size_t(index) >= periods.size() || index == sidebarPeriodIndex())
        return;
    m_model->defaults().set(periodKey, storedText(periods[size_t(index)]));
}

bool GeneralSettingsModel::privacyMode() const {
    return m_model && m_model->defaults().boolean(privacyKey).value_or(false);
}

void GeneralSettingsModel::setPrivacyMode(bool on) {
    if (m_model && on != privacyMode())
        m_model->defaults().set(privacyKey, on);
}

// Changes made elsewhere in the application arrive here as well as this tab's own, so both get the
// same signals and follow-up work.
void GeneralSettingsModel::defaultChanged(const QString& key) {
    if (key == currencyKey) {
        emit baseCurrencyChanged();
        refreshSnapshot();
    } else if (key == privacyKey) {
        emit privacyModeChanged();
        refreshSnapshot();
    } else if (key == menuBarKey) {
        emit menuBarModeChanged();
    } else if (key == periodKey) {
        emit sidebarPeriodChanged();
    }
}

// Relies on m_model being set: the only way here is the connection that setModel() makes to a
// model's store.
void GeneralSettingsModel::refreshSnapshot() {
    m_model->refreshWidgetSnapshot();
    m_model->scheduleRevisionBump();
}
