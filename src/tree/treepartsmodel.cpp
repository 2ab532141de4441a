/*
 * Exposes the parts of a tree to QML as a flat list and owns their geometries. replace swaps the
 * whole set inside a model reset, after which setScale changes one row at a time and announces
 * only that role. Part numbers are row numbers, so they hold only until the next replace.
 */
#include "tree/treepartsmodel.h"

#include "tree/treemeshgeometry.h"

#include <QVector3D>

namespace {

QString kindName(PreparedTree::Role::Kind kind) {
    switch (kind) {
    case PreparedTree::Role::Kind::trunk:
        return QStringLiteral("trunk");
    case PreparedTree::Role::Kind::limbBark:
        return QStringLiteral("limbBark");
    case PreparedTree::Role::Kind::foliage:
        return QStringLiteral("foliage");
    case PreparedTree::Role::Kind::coins:
        return QStringLiteral("coins");
    }
    // Reached only by a value outside the enumerators; leaving out a default lets compilers warn
    // when a new kind is not handled.
    return {};
}

} // namespace

TreePartsModel::TreePartsModel(QObject* parent)
    : QAbstractListModel(parent) {}

TreePartsModel::~TreePartsModel() = default;

int TreePartsModel::rowCount(const QModelIndex& parent) const {
    // A list has no nested rows, so a valid parent reports none.
    return parent.isValid() ? 0 : static_cast<int>(m_parts.size());
}

QVariant TreePartsModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Part& part = m_parts[static_cast<std::size_t>(index.row())];
    switch (role) {
    case KindRole:
        return kindName(part.role.kind);
    case AnchorRole:
        return QVector3D(part.anchor.x, part.anchor.y, part.anchor.z);
    case PartScaleRole:
        return part.scale;
    case GeometryRole:
        // Passed as a plain QObject pointer, which QVariant and QML handle without knowing the
        // geometry's type.
        return QVariant::fromValue(static_cast<QObject*>(part.geometry));
    case MaterialKeysRole:
        return part.materialKeys;
    default:
        return {};
    }
}

QHash<int, QByteArray> TreePartsModel::roleNames() const {
    return {{KindRole, "kind"},
            {AnchorRole, "anchor"},
            {PartScaleRole, "partScale"},
            {GeometryRole, "mesh"},
            {MaterialKeysRole, "materialKeys"}};
}

void TreePartsModel::replace(const PackedTree& tree) {
    // A reset: a new tree shares no node with the old one.
    beginResetModel();
    // Deferred deletion, because delegates may still refer to the old geometries until the reset
    // has gone through.
    for (const Part& part : m_parts)
        part.geometry->deleteLater();
    m_parts.clear();
    m_parts.reserve(tree.pieces.size());
    // Each geometry is parented to the model, so those still installed are freed with it.
    for (const PackedTree::Piece& piece : tree.pieces)
        m_parts.push_back(
            {piece.role, piece.anchor, 1, new TreeMeshGeometry(piece, this), piece.materialKeys});
    endResetModel();
}

void TreePartsModel::setScale(std::size_t part, float scale) {
    // The part must be below size(), as the index is not checked. An unchanged scale returns early
    // and causes no binding updates.
    if (m_parts[part].scale == scale)
        return;
    m_parts[part].scale = scale;
    const QModelIndex changed = index(static_cast<int>(part));
    // Naming the one role spares views from reading the mesh and materials again at every tween
    // step.
    emit dataChanged(changed, changed, {PartScaleRole});
}
