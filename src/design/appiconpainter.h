#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// An app's icon in its rounded square: the user's image, or a tile in the app's colour with the name's first
// letter.
class AppIconPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString colorHex READ colorHex WRITE setColorHex NOTIFY changed)
    Q_PROPERTY(QByteArray iconData READ iconData WRITE setIconData NOTIFY changed)
    Q_PROPERTY(QString platform READ platform WRITE setPlatform NOTIFY changed)
    Q_PROPERTY(QColor outlineColor READ outlineColor WRITE setOutlineColor NOTIFY changed)
    Q_PROPERTY(bool showsImage READ showsImage NOTIFY changed)
    Q_PROPERTY(QString letter READ letter NOTIFY changed)
    Q_PROPERTY(double cornerRadius READ cornerRadius NOTIFY changed)
public:
    explicit AppIconPainter(QQuickItem* parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString& name);
    QString colorHex() const { return m_colorHex; }
    void setColorHex(const QString& colorHex);
    QByteArray iconData() const { return m_iconData; }
    void setIconData(const QByteArray& iconData);
    // The stored platform text; an unknown one counts as "other".
    QString platform() const { return m_platform; }
    void setPlatform(const QString& platform);
    QColor outlineColor() const { return m_outlineColor; }
    void setOutlineColor(const QColor& color);

    bool showsImage() const { return !m_image.isNull(); }
    // The first user-perceived character of the name, upper-cased (an emoji stays whole).
    QString letter() const;
    // Apple platforms' icons are rounder.
    double cornerRadius() const;

    void paint(QPainter* painter) override;

    // Icon bytes come from outside: only PNG or JPEG of a bounded size are decoded; anything else gives a
    // null image, and the icon shows its letter tile.
    static QImage decodeIcon(const QByteArray& bytes);
    static QString letter(const QString& name);
    // The icon in `square` on any painter: the image, else the tile with the letter.
    static void paintIcon(QPainter* painter, const QRectF& square, const QString& name,
                          const QString& colorHex, const QImage& image, double radius,
                          const QColor& outlineColor);

signals:
    void changed();

private:
    QString m_name;
    QString m_colorHex;
    QByteArray m_iconData;
    QImage m_image;
    QString m_platform = QStringLiteral("other");
    QColor m_outlineColor = QColor(0, 0, 0, 20);
};
