#pragma once

#include "core/appmodel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class StoreRefresh;

// Whether the store holds an app, and its name, kept up to date as the store changes: the main window shows
// an app's screen only while its app exists, under the app's name.
class AppExistence : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppModel* model READ appModel WRITE setAppModel NOTIFY appModelChanged)
    Q_PROPERTY(QString appID READ appID WRITE setAppID NOTIFY appIDChanged)
    Q_PROPERTY(bool exists READ exists NOTIFY existsChanged)
    // Empty while the app does not exist.
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
public:
    explicit AppExistence(QObject* parent = nullptr);

    AppModel* appModel() const { return m_model; }
    void setAppModel(AppModel* model);
    QString appID() const { return m_appID; }
    void setAppID(const QString& appID);
    bool exists() const { return m_exists; }
    QString name() const { return m_name; }

signals:
    void appModelChanged();
    void appIDChanged();
    void existsChanged();
    void nameChanged();

private:
    void check();

    QPointer<AppModel> m_model;
    StoreRefresh* m_refresh = nullptr;
    QString m_appID;
    bool m_exists = false;
    QString m_name;
};
