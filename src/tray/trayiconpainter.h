#pragma once

#include <QIcon>
#include <QImage>

#include <array>

struct MenuBarLabel;

// The tray item's icon for a label. Trays draw square icons, so a figure goes in white on a dark tile
// (tinted while a sale flashes) and a label without one shows its symbol there instead.
namespace TrayIconPainter {

// The square sizes trays ask for; the icon also holds each at twice the pixels.
inline constexpr std::array<int, 6> sizes = {16, 22, 24, 32, 48, 64};

// `size` × `size` device-independent pixels at `ratio`.
QImage image(const MenuBarLabel& label, int size, qreal ratio);
QIcon icon(const MenuBarLabel& label);

} // namespace TrayIconPainter
