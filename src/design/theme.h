#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The window's appearance and the hierarchical label and fill colours that follow it. It starts from the
// desktop palette (dark when the window colour is dark); screenshots and tests set it directly.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY changed)
    Q_PROPERTY(bool highContrast READ highContrast WRITE setHighContrast NOTIFY changed)
    Q_PROPERTY(QColor background READ background NOTIFY changed)
    Q_PROPERTY(QColor label READ label NOTIFY changed)
    Q_PROPERTY(QColor secondaryLabel READ secondaryLabel NOTIFY changed)
    Q_PROPERTY(QColor tertiaryLabel READ tertiaryLabel NOTIFY changed)
    Q_PROPERTY(QColor quaternaryFill READ quaternaryFill NOTIFY changed)
    Q_PROPERTY(QColor cardFill READ cardFill NOTIFY changed)
public:
    static Theme* create(QQmlEngine*, QJSEngine*);
    // The one instance QML uses, for C++ that sets the appearance.
    static Theme* instance();

    bool dark() const { return m_dark; }
    void setDark(bool dark);
    bool highContrast() const { return m_highContrast; }
    void setHighContrast(bool highContrast);

    QColor background() const;
    QColor label() const;
    QColor secondaryLabel() const;
    QColor tertiaryLabel() const;
    QColor quaternaryFill() const;
    QColor cardFill() const;

signals:
    void changed();

private:
    // One instance for QML and C++ alike, so that C++ can set the appearance QML shows.
    Theme();

    bool m_dark = false;
    bool m_highContrast = false;
};
