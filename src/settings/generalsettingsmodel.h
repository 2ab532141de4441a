#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class AppModel;

// The General tab's preferences. Each choice is written the moment it is made, and only when it differs
// from the value in effect, so that choosing the shown row again changes nothing. A change of the base
// currency or of privacy mode, from here or elsewhere, rebuilds the widget snapshot and asks the screens to
// add up their sales again.
class GeneralSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppModel* model READ model WRITE setModel NOTIFY modelChanged)
    // {value, label} rows, in order.
    Q_PROPERTY(QVariantList currencyChoices READ currencyChoices CONSTANT)
    Q_PROPERTY(QVariantList menuBarModes READ menuBarModes CONSTANT)
    Q_PROPERTY(QVariantList sidebarPeriods READ sidebarPeriods CONSTANT)
    // The effective code, which may be none of the choices.
    Q_PROPERTY(QString baseCurrency READ baseCurrency WRITE setBaseCurrency NOTIFY baseCurrencyChanged)
    // The row of each picker; -1 when the stored text names none of them.
    Q_PROPERTY(int currencyIndex READ currencyIndex NOTIFY baseCurrencyChanged)
    Q_PROPERTY(int menuBarModeIndex READ menuBarModeIndex NOTIFY menuBarModeChanged)
    Q_PROPERTY(int sidebarPeriodIndex READ sidebarPeriodIndex NOTIFY sidebarPeriodChanged)
    Q_PROPERTY(bool privacyMode READ privacyMode WRITE setPrivacyMode NOTIFY privacyModeChanged)
public:
    static const QStringList& currencyCodes();

    explicit GeneralSettingsModel(QObject* parent = nullptr);

    AppModel* model() const { return m_model; }
    void setModel(AppModel* model);

    QVariantList currencyChoices() const;
    QVariantList menuBarModes() const;
    QVariantList sidebarPeriods() const;

    QString baseCurrency() const;
    void setBaseCurrency(const QString& code);
    int currencyIndex() const;

    int menuBarModeIndex() const;
    int sidebarPeriodIndex() const;
    // By row; a row outside the list changes nothing.
    Q_INVOKABLE void chooseCurrency(int index);
    Q_INVOKABLE void chooseMenuBarMode(int index);
    Q_INVOKABLE void chooseSidebarPeriod(int index);

    bool privacyMode() const;
    void setPrivacyMode(bool on);

signals:
    void modelChanged();
    void baseCurrencyChanged();
    void menuBarModeChanged();
    void sidebarPeriodChanged();
    void privacyModeChanged();

private:
    void defaultChanged(const QString& key);
    // The snapshot carries the new value; the revision bump follows it.
    void refreshSnapshot();

    QPointer<AppModel> m_model;
};
