#pragma once

#include "tree/packedtree.h"

#include <QAbstractListModel>
#include <QtQml/qqml.h>

#include <vector>

class TreeMeshGeometry;

// The installed tree's parts, one row per node: where it stands, its scale, its mesh and the key of the
// material each subset wears. Scales change in place while the tweens run.
class TreePartsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A scene holder's parts")
public:
    enum Roles { KindRole = Qt::UserRole + 1, AnchorRole, PartScaleRole, GeometryRole, MaterialKeysRole };

    explicit TreePartsModel(QObject* parent = nullptr);
    ~TreePartsModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Takes the pieces' bytes; every part starts at scale 1.
    void replace(const PackedTree& tree);
    void setScale(std::size_t part, float scale);
    float scale(std::size_t part) const { return m_parts[part].scale; }
    const PreparedTree::Role& role(std::size_t part) const { return m_parts[part].role; }
    TreeMeshGeometry* geometry(std::size_t part) const { return m_parts[part].geometry; }
    QStringList materialKeys(std::size_t part) const { return m_parts[part].materialKeys; }
    std::size_t size() const { return m_parts.size(); }

private:
    struct Part {
        PreparedTree::Role role;
        Float3 anchor;
        float scale = 1;
        TreeMeshGeometry* geometry = nullptr;
        QStringList materialKeys;
    };
    std::vector<Part> m_parts;
};
