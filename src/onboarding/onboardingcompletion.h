#pragma once

#include "core/appmodel.h"
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Whether the first-run onboarding has ended, followed live: the main window shows onboarding until it has.
class OnboardingCompletion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppModel* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(bool completed READ completed NOTIFY completedChanged)
public:
    static inline const QString key = QStringLiteral("onboardingCompleted");

    explicit OnboardingCompletion(QObject* parent = nullptr);

    AppModel* model() const { return m_model; }
    void setModel(AppModel* model);
    bool completed() const { return m_completed; }

signals:
    void modelChanged();
    void completedChanged();

private:
    void reload();

    QPointer<AppModel> m_model;
    bool m_completed = false;
};
