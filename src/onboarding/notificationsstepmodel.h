#pragma once

#include "core/appmodel.h"
#include "model/preferences.h"
#include "platform/notificationpermission.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <qcorotask.h>

// Onboarding's alert-style page: the chosen style (the "alertStyle" preference), the desktop's notification
// permission once read, and what the page shows for the two.
class NotificationsStepModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppModel* model READ model WRITE setModel NOTIFY modelChanged)
    // An AlertStyle's stored name.
    Q_PROPERTY(QString alertStyle READ alertStyleName WRITE setAlertStyleName NOTIFY alertStyleChanged)
    // A NotificationAuthorization's name; empty until the first read has answered.
    Q_PROPERTY(QString status READ statusName NOTIFY statusChanged)
    // A StatusArea's name.
    Q_PROPERTY(QString statusArea READ statusAreaName NOTIFY layoutChanged)
    Q_PROPERTY(bool needsPermission READ needsPermission NOTIFY layoutChanged)
    // {style, title, accessibleName, description} for island, notification and both, in this order.
    Q_PROPERTY(QVariantList cards READ cards CONSTANT)
    // Whether "Open Notification Settings…" can open anything on this desktop.
    Q_PROPERTY(bool canOpenSettings READ canOpenSettings CONSTANT)
public:
    using Status = NotificationAuthorization;
    enum class StatusArea { empty, islandNeedsNoPermission, notificationsOn, notificationsOff };

    struct Layout {
        StatusArea area = StatusArea::empty;
        // "Allow notifications" and "Not now" in place of "Continue".
        bool asksPermission = false;
        bool operator==(const Layout&) const = default;
    };

    explicit NotificationsStepModel(QObject* parent = nullptr);

    // What the page shows for a style and a status (none before the first read).
    static Layout layout(AlertStyle style, std::optional<Status> status);
    static QString statusText(Status status);
    static QString areaText(StatusArea area);
    static QVariantList cards();

    AppModel* model() const { return m_model; }
    void setModel(AppModel* model);
    AlertStyle alertStyle() const;
    QString alertStyleName() const { return storedText(alertStyle()); }
    void setAlertStyleName(const QString& name);
    std::optional<Status> status() const { return m_status; }
    QString statusName() const { return m_status ? statusText(*m_status) : QString(); }
    QString statusAreaName() const { return areaText(layout(alertStyle(), m_status).area); }
    bool needsPermission() const { return layout(alertStyle(), m_status).asksPermission; }
    bool canOpenSettings() const;

    // Reads the permission when the page appears; a later read wins over an earlier one still on its way.
    Q_INVOKABLE void refreshStatus();
    // Asks for the permission, ignores the answer and any error, then reads it again. Runs to its end even
    // when the page goes away.
    Q_INVOKABLE void requestPermission();
    Q_INVOKABLE void openNotificationSettings();

signals:
    void modelChanged();
    void alertStyleChanged();
    void statusChanged();
    void layoutChanged();

private:
    QCoro::Task<> readStatus();
    QCoro::Task<> askThenRead();
    void setStatus(Status status);

    QPointer<AppModel> m_model;
    // The process's, taken when the page is made; without one the status stays unread.
    QPointer<NotificationPermission> m_permission;
    std::optional<Status> m_status;
    int m_readGeneration = 0;
};
