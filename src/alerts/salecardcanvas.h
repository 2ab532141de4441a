/*
 * Declares the QML item that shows a sale card. The card itself lives in the painter, while what
 * varies during display, such as the reveal and the roll, lives in a separate state passed along
 * with each paint. Setters act only on a changed value.
 */
#pragma once

#include "alerts/islandcard.h"
#include "alerts/salecardpainter.h"

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The sale card in Qt Quick, painted by the one card painter that also renders notification images.
class SaleCardCanvas : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(IslandCard card READ card WRITE setCard NOTIFY cardChanged)
    Q_PROPERTY(bool revealed READ revealed WRITE setRevealed NOTIFY revealedChanged)
    Q_PROPERTY(bool privacy READ privacy WRITE setPrivacy NOTIFY privacyChanged)
    Q_PROPERTY(QColor foreground READ foreground WRITE setForeground NOTIFY foregroundChanged)
    Q_PROPERTY(double rollProgress READ rollProgress WRITE setRollProgress NOTIFY rollProgressChanged)
    Q_PROPERTY(QString headline READ headline NOTIFY headlineChanged)
public:
    explicit SaleCardCanvas(QQuickItem* parent = nullptr);

    IslandCard card() const { return m_painter.card(); }
    void setCard(const IslandCard& card);
    bool revealed() const { return m_state.revealed; }
    void setRevealed(bool revealed);
    bool privacy() const { return m_state.privacy; }
    void setPrivacy(bool privacy);
    QColor foreground() const { return m_state.foreground; }
    void setForeground(const QColor& color);
    double rollProgress() const { return m_state.rollProgress; }
    void setRollProgress(double progress);
    // Worked out on each read from the card and the state, never stored, so headlineChanged has to
    // follow a change of either.
    QString headline() const { return m_painter.headline(m_state); }

    void paint(QPainter* painter) override;

signals:
    void cardChanged();
    void revealedChanged();
    void privacyChanged();
    void foregroundChanged();
    void rollProgressChanged();
    void headlineChanged();

private:
    // `changed` is the property's own signal, emitted after the field is set and before
    // headlineChanged.
    template <typename T> void assign(T& field, const T& value, void (SaleCardCanvas::*changed)());

    SaleCardPainter m_painter{IslandCard()};
    SaleCardPainter::State m_state;
};
