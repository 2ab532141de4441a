#pragma once

#include "model/trackedapp.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <vector>

class AppModel;

// The stored apps other than the one the wizard is adding, by sortIndex, for the colour step's preview;
// read again whenever the store commits.
class OtherAppsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppModel* model READ model WRITE setModel NOTIFY modelChanged)
    // Upper-case UUID text of the wizard's app; empty while it has none.
    Q_PROPERTY(QString excludedAppID READ excludedAppID WRITE setExcludedAppID NOTIFY excludedAppIDChanged)
    // Each app as {name, colorHex}, in order: what the preview chart takes.
    Q_PROPERTY(QVariantList series READ series NOTIFY seriesChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY seriesChanged)
public:
    enum Roles { NameRole = Qt::UserRole + 1, ColorHexRole };

    explicit OtherAppsModel(QObject* parent = nullptr);

    AppModel* model() const { return m_model; }
    void setModel(AppModel* model);
    const QString& excludedAppID() const { return m_excludedAppID; }
    void setExcludedAppID(const QString& id);
    QVariantList series() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void modelChanged();
    void excludedAppIDChanged();
    void seriesChanged();

private:
    void reload();

    QPointer<AppModel> m_model;
    QString m_excludedAppID;
    std::vector<TrackedApp> m_apps;
};
