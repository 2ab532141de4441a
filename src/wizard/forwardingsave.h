#pragma once

#include "model/source.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <qcorotask.h>

class AppModel;

// The forwarding sheet's source and its one save at a time. A save holds the application model and the
// source as they were, so it ends, relay and source updated, even when the sheet has closed meanwhile.
class ForwardingSave : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppModel* model READ model WRITE setModel NOTIFY sourceChanged)
    // Upper-case UUID text of the App Store source.
    Q_PROPERTY(QString sourceID READ sourceIDText WRITE setSourceIDText NOTIFY sourceChanged)
    // The stored URLs, as the sheet opens with them; empty when none.
    Q_PROPERTY(QString storedProduction READ storedProduction NOTIFY sourceChanged)
    Q_PROPERTY(QString storedSandbox READ storedSandbox NOTIFY sourceChanged)
    Q_PROPERTY(bool forwards READ forwards NOTIFY sourceChanged)
    Q_PROPERTY(QString provider READ provider NOTIFY sourceChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)
public:
    explicit ForwardingSave(QObject* parent = nullptr);

    AppModel* model() const { return m_model; }
    void setModel(AppModel* model);
    QString sourceIDText() const;
    void setSourceIDText(const QString& id);
    QString storedProduction() const;
    QString storedSandbox() const;
    bool forwards() const;
    QString provider() const;
    bool saving() const { return m_saving; }
    const QString& problem() const { return m_problem; }

    // Starts one save of the two texts as typed; does nothing while one runs.
    Q_INVOKABLE void save(const QString& production, const QString& sandbox);
    QCoro::Task<> runSave(QString production, QString sandbox);

signals:
    void sourceChanged();
    void savingChanged();
    void problemChanged();
    // The relay and the source hold the new URLs.
    void saved();

private:
    void reload();
    void setSaving(bool saving);
    void setProblem(const QString& problem);

    QPointer<AppModel> m_model;
    QString m_sourceID;
    std::optional<Source> m_source;
    bool m_saving = false;
    QString m_problem;
};
