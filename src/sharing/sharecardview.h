#pragma once

#include "sharing/shareoptions.h"

#include <QColor>
#include <QSizeF>
#include <QString>

// The colours every card of this style shares.
namespace CardColors {
QColor lightBase();
QColor darkBase();
QColor gold();
QColor lightGold();
QColor darkGold();
} // namespace CardColors

// `color` at `opacity` times its own opacity.
QColor withOpacity(QColor color, double opacity);

// The colour's hue turned by a fraction of a turn, wrapping into 0…1; a grey has no hue and stays.
QColor shiftedHue(const QColor& color, double turn);

// The values one card derives from its request and options, read by its backgrounds, bodies, canvases,
// chart and receipt.
class ShareCardView {
public:
    ShareCardView(const ShareRequest& request, const ShareOptions& options)
        : m_request(request)
        , m_options(options) {}

    const ShareRequest& request() const { return m_request; }
    const ShareOptions& options() const { return m_options; }

    QSizeF size() const;
    // The length unit of bodies, footer and paddings: landscape shows the square layout smaller.
    double u() const;
    bool isStory() const { return m_options.format == ShareFormat::story; }
    // A refund or chargeback shown as the sale card.
    bool showsNegativeSale() const;
    QString accentHex() const;
    QColor accent() const;
    QColor ink() const;

private:
    ShareRequest m_request;
    ShareOptions m_options;
};
