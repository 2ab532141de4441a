/*
 * Fills a Qt Quick 3D geometry from packed vertex and index bytes. Both constructors end in
 * setBuffers, which describes the byte layout to the renderer; a tree piece also adds its subsets,
 * while a landscape mesh is packed here first and stays a single whole.
 */
#include "tree/treemeshgeometry.h"

#include "tree/growth/landscape.h"

#include <QVector3D>

namespace {

QVector3D vector(Float3 v) {
    return {v.x, v.y, v.z};
}

} // namespace

TreeMeshGeometry::TreeMeshGeometry(const PackedTree::Piece& piece, QObject* parent)
    : QQuick3DGeometry() {
    // Set separately because the base constructor takes a 3D object as parent, not a plain
    // QObject.
    setParent(parent);
    setBuffers(piece.vertices, piece.indices, piece.min, piece.max);
    for (const PackedTree::Subset& subset : piece.subsets)
        addSubset(subset.offset, subset.count, vector(subset.min), vector(subset.max), subset.name);
}

TreeMeshGeometry::TreeMeshGeometry(const LandscapeMesh& mesh, QObject* parent)
    : QQuick3DGeometry() {
    setParent(parent);
    PreparedTree::Piece piece;
    // Wrapped as a one-piece tree so that the mesh goes through the same packing and shares the
    // vertex layout of the tree's pieces.
    piece.submeshes.push_back({mesh.positions, mesh.normals, mesh.uvs, mesh.indices, 0});
    const PackedTree packed = PackedTree::packed({{}, {piece}, 0, 0, 0});
    // When packing leaves no piece, the geometry stays without buffers and without a name.
    if (packed.pieces.empty())
        return;
    const PackedTree::Piece& one = packed.pieces.front();
    setBuffers(one.vertices, one.indices, one.min, one.max);
    setObjectName(QString::fromLatin1(mesh.name));
}

void TreeMeshGeometry::setBuffers(const QByteArray& vertices, const QByteArray& indices, Float3 min,
                                  Float3 max) {
    setVertexData(vertices);
    setIndexData(indices);
    // Stride and offsets have to agree with how PackedTree writes its bytes, or the renderer reads
    // the wrong floats.
    setStride(PackedTree::stride);
    setPrimitiveType(PrimitiveType::Triangles);
    addAttribute(Attribute::PositionSemantic, 0, Attribute::F32Type);
    addAttribute(Attribute::NormalSemantic, PackedTree::normalOffset, Attribute::F32Type);
    addAttribute(Attribute::TexCoord0Semantic, PackedTree::uvOffset, Attribute::F32Type);
    addAttribute(Attribute::IndexSemantic, 0, Attribute::U32Type);
    setBounds(vector(min), vector(max));
}
