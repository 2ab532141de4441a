#pragma once

#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One of the application's bundled symbols (the sidebar's and the banner's), drawn by name at the item's
// size.
class ScreenSymbol : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
public:
    explicit ScreenSymbol(QQuickItem* parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString& name);

    void paint(QPainter* painter) override;

signals:
    void nameChanged();

private:
    QString m_name;
};
