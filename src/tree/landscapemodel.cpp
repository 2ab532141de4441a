/*
 * Supplies a flat list of drawable landscape pieces, each pairing a mesh with a gradient texture,
 * an opacity and a tint. rebuild is the one place that fills the list: it discards the old pieces
 * and creates new ones from the palette inside a model reset. Views then read the rows through
 * data under the names from roleNames. Until the first rebuild the list is empty.
 */
#include "tree/landscapemodel.h"

#include "tree/gradienttexture.h"
#include "tree/growth/landscape.h"
#include "tree/treemeshgeometry.h"

#include <QColor>

namespace {

constexpr int gradientLength = 256;

QColor color(LandscapeColor c) {
    return QColor::fromRgbF(c.red, c.green, c.blue);
}

} // namespace

LandscapeModel::LandscapeModel(QObject* parent)
    : QAbstractListModel(parent) {}

LandscapeModel::~LandscapeModel() = default;

int LandscapeModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_pieces.size());
}

QVariant LandscapeModel::data(const QModelIndex& index, int role) const {
    // This rejects invalid, foreign and out-of-range indexes, so the row can be used below without
    // another bounds check.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Piece& piece = m_pieces[static_cast<std::size_t>(index.row())];
    switch (role) {
    case KindRole:
        return piece.kind;
    case GeometryRole:
        return QVariant::fromValue(static_cast<QObject*>(piece.geometry));
    case TextureRole:
        return QVariant::fromValue(static_cast<QObject*>(piece.texture));
    case OpacityRole:
        return piece.opacity;
    case TintRole:
        return piece.tint;
    default:
        return {};
    }
}

QHash<int, QByteArray> LandscapeModel::roleNames() const {
    return {{KindRole, "kind"},
            {GeometryRole, "mesh"},
            {TextureRole, "gradient"},
            {OpacityRole, "hazeOpacity"},
            {TintRole, "tint"}};
}

void LandscapeModel::rebuild(const LandscapePalette& palette) {
    using Axis = GradientTexture::Axis;
    const QSize horizontal(gradientLength, 1);
    const QSize vertical(1, gradientLength);
    // The reset has to open before m_pieces changes, so that views drop their old rows first.
    beginResetModel();
    for (const Piece& piece : m_pieces) {
        // Deletion waits for the event loop, because views may still hold these pointers until
        // they have handled the reset.
        piece.geometry->deleteLater();
        piece.texture->deleteLater();
    }
    m_pieces.clear();
    const auto add = [&](QString kind, const LandscapeMesh& mesh, const std::vector<GradientStop>& stops,
                         Axis axis, float opacity, QColor tint) {
        // The texture is one texel thick across its gradient: 256 by 1 for a horizontal axis, 1 by
        // 256 for a vertical one.
        m_pieces.push_back(
            {std::move(kind), new TreeMeshGeometry(mesh, this),
             new GradientTexture(stops, axis, axis == Axis::horizontal ? horizontal : vertical, this),
             opacity, tint});
    };
    add(QStringLiteral("sky"), Landscape::sky(), Landscape::skyStops(palette), Axis::vertical, 1, Qt::white);
    add(QStringLiteral("ground"), Landscape::ground(), Landscape::groundStops(palette), Axis::horizontal, 1,
        Qt::white);
    const std::vector<GradientStop> hazeStops = Landscape::hazeOpacityStops();
    // Ridge i is paired with haze band i, so there must be at least as many bands as ridges. Rows
    // follow the order of these calls: two ridges give sky, ground, ridge, haze, ridge, haze and
    // the closing haze, seven rows.
    for (std::size_t i = 0; i < Landscape::ridges.size(); ++i) {
        const Landscape::Ridge& ridge = Landscape::ridges[i];
        add(QStringLiteral("ridge"), Landscape::ridge(ridge),
            Landscape::ridgeStops(palette, palette.ridge(ridge.color)), Axis::vertical, 1, Qt::white);
        const Landscape::HazeBand& band = Landscape::hazeBands[i];
        add(QStringLiteral("haze"), Landscape::haze(band), hazeStops, Axis::vertical, band.opacity,
            color(palette.horizon));
    }
    const Landscape::HazeBand& nearest = Landscape::hazeBands.back();
    add(QStringLiteral("haze"), Landscape::haze(nearest), hazeStops, Axis::vertical, nearest.opacity,
        color(palette.horizon));
    endResetModel();
}
