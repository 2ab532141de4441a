#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QtQml/qqml.h>

#include <vector>

class GradientTexture;
class TreeMeshGeometry;
struct LandscapePalette;

// The landscape of one appearance, one row per piece in drawing order: sky, ground, then each ridge
// behind its haze band, and the haze nearest the tree. A change of appearance rebuilds every row.
class LandscapeModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A scene holder's landscape")
public:
    enum Roles { KindRole = Qt::UserRole + 1, GeometryRole, TextureRole, OpacityRole, TintRole };

    explicit LandscapeModel(QObject* parent = nullptr);
    ~LandscapeModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void rebuild(const LandscapePalette& palette);

private:
    struct Piece {
        QString kind; // "sky", "ground", "ridge" or "haze"
        TreeMeshGeometry* geometry = nullptr;
        GradientTexture* texture = nullptr;
        float opacity = 1;
        QColor tint;
    };
    std::vector<Piece> m_pieces;
};
