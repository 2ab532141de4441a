#pragma once

#include <QEasingCurve>
#include <QList>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// One shared animation as QML's animations take it: a duration and a Bézier-spline easing.
struct MotionCurve {
    Q_GADGET
    Q_PROPERTY(int duration MEMBER duration)
    Q_PROPERTY(QVariantList bezierCurve MEMBER bezierCurve)
public:
    int duration = 0; // milliseconds
    QVariantList bezierCurve;

    // The same curve for an animation run from C++.
    QEasingCurve easing() const;
};

// The six shared animations. When the desktop asks for reduced motion every spring becomes the plain
// ease-in-out of `reducedCurve`.
class Motion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(MotionCurve standard READ standard NOTIFY reducedChanged)
    Q_PROPERTY(MotionCurve snappy READ snappy NOTIFY reducedChanged)
    Q_PROPERTY(MotionCurve bouncy READ bouncy NOTIFY reducedChanged)
    Q_PROPERTY(MotionCurve islandIn READ islandIn NOTIFY reducedChanged)
    Q_PROPERTY(MotionCurve islandOut READ islandOut NOTIFY reducedChanged)
    Q_PROPERTY(MotionCurve reducedCurve READ reducedCurve CONSTANT)
    Q_PROPERTY(MotionCurve islandReveal READ islandReveal CONSTANT)
    // The springs of standard, snappy and bouncy whatever the desktop asks, for views that keep their motion.
    Q_PROPERTY(MotionCurve plainStandard READ plainStandard CONSTANT)
    Q_PROPERTY(MotionCurve plainSnappy READ plainSnappy CONSTANT)
    Q_PROPERTY(MotionCurve plainBouncy READ plainBouncy CONSTANT)
    Q_PROPERTY(bool reduceMotion READ reduced NOTIFY reducedChanged)
public:
    static Motion* create(QQmlEngine*, QJSEngine*);
    static Motion* instance();

    // The desktop's animation setting (false when it cannot be read); read on first use, then followed.
    static bool reduced();
    // For a desktop setting that changes while the application runs, and for tests.
    static void setReduced(bool reduced);
    // Any spring as a curve, whatever the desktop asks, for a view's own motion.
    static MotionCurve spring(double response, double dampingFraction);

    MotionCurve standard() const;
    MotionCurve snappy() const;
    MotionCurve bouncy() const;
    MotionCurve islandIn() const;
    MotionCurve islandOut() const;
    MotionCurve reducedCurve() const;
    // The island's amount reveal keeps its spring under reduced motion.
    MotionCurve islandReveal() const;
    MotionCurve plainStandard() const;
    MotionCurve plainSnappy() const;
    MotionCurve plainBouncy() const;

signals:
    void reducedChanged();

private:
    // One instance, so that a change of the desktop setting reaches every engine.
    Motion();

    MotionCurve springOrReduced(double response, double dampingFraction) const;
};
