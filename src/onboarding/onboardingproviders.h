#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The wall of provider logos on onboarding's last page: every provider once, in catalogue order, in two
// rows of six, named as one element.
class OnboardingProviders : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Stored provider names.
    Q_PROPERTY(QStringList firstRow READ firstRow CONSTANT)
    Q_PROPERTY(QStringList secondRow READ secondRow CONSTANT)
    Q_PROPERTY(QString accessibleName READ accessibleName CONSTANT)
public:
    using QObject::QObject;

    static QStringList firstRow();
    static QStringList secondRow();
    // "Works with " and the display names joined as the current locale lists things ("A, B, and C").
    static QString accessibleName();
};
