#pragma once

#include "core/appmodel.h"
#include "model/trackedapp.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <vector>

// Every tracked app in its sortIndex order with its two alert switches, following the store as it changes.
class PerAppAlertsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppModel* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        NameRole,
        ColorHexRole,
        PlatformRole,
        IconDataRole,
        NotifyRole,
        SoundRole,
    };

    explicit PerAppAlertsModel(QObject* parent = nullptr);

    AppModel* model() const { return m_model; }
    void setModel(AppModel* model);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Write only that app's switch, on the record as it is stored at that moment. A failed write leaves the
    // row showing what is stored.
    Q_INVOKABLE void setNotify(int row, bool on);
    Q_INVOKABLE void setSound(int row, bool on);

signals:
    void modelChanged();
    void countChanged();

private:
    void reload();
    void change(int row, bool TrackedApp::*field, bool on);

    QPointer<AppModel> m_model;
    std::vector<TrackedApp> m_apps;
};
