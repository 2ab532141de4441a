#pragma once

#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The type scale, in the bundled family, whose digits all have one width, so changing amounts never shift
// their neighbours. Sizes are in points of the desktop's text styles.
class Typography : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString family READ family CONSTANT)
    Q_PROPERTY(QFont hero READ hero CONSTANT)
    Q_PROPERTY(QFont number READ number CONSTANT)
    Q_PROPERTY(QFont bodyNumber READ bodyNumber CONSTANT)
    Q_PROPERTY(QFont largeTitle READ largeTitle CONSTANT)
    Q_PROPERTY(QFont sectionTitle READ sectionTitle CONSTANT)
    Q_PROPERTY(QFont subheadline READ subheadline CONSTANT)
    Q_PROPERTY(QFont body READ body CONSTANT)
    Q_PROPERTY(QFont callout READ callout CONSTANT)
    Q_PROPERTY(QFont calloutMonospaced READ calloutMonospaced CONSTANT)
    Q_PROPERTY(QFont caption READ caption CONSTANT)
    Q_PROPERTY(QFont captionMonospaced READ captionMonospaced CONSTANT)
    Q_PROPERTY(QFont title READ title CONSTANT)
    Q_PROPERTY(QFont title2 READ title2 CONSTANT)
    Q_PROPERTY(QFont title3 READ title3 CONSTANT)
    // The figures of statistics tiles: title 2, semibold.
    Q_PROPERTY(QFont statValue READ statValue CONSTANT)
public:
    using QObject::QObject;

    // Registers the bundled font files with the application; later calls do nothing.
    static void loadBundledFonts();
    static QString family();
    static QFont font(double pointSize, QFont::Weight weight);
    // The bundled monospaced family, for receipts.
    static QFont monospacedFont(double pointSize, QFont::Weight weight);

    static QFont hero();
    static QFont number();
    static QFont bodyNumber();
    static QFont largeTitle();
    static QFont sectionTitle();
    static QFont subheadline();
    static QFont body();
    static QFont callout();
    static QFont calloutMonospaced();
    static QFont caption();
    static QFont captionMonospaced();
    static QFont title();
    static QFont title2();
    static QFont title3();
    static QFont statValue();
};
