#pragma once

#include "sharing/sharecardcontext.h"
#include "sharing/shareoptions.h"

#include <QByteArray>
#include <QImage>

class QPainter;

// Draws one card into any painter in card coordinates (0, 0 to the format's size): background, decoration,
// then the body and footer, or the receipt paper. The preview and the exported image share it, so the
// saved PNG is the card the user looked at.
class ShareCardRenderer {
public:
    ShareCardRenderer(ShareRequest request, ShareOptions options, ShareCardContext context);

    void paint(QPainter& painter) const;

private:
    void paintFooter(QPainter& painter) const;

    ShareRequest m_request;
    ShareOptions m_options;
    ShareCardContext m_context;
};

// Exactly the format's pixels, premultiplied ARGB at pixel ratio 1, tagged sRGB.
QImage renderCardImage(const ShareRequest& request, const ShareOptions& options,
                       const ShareCardContext& context);
// A rendered card as PNG bytes; empty when encoding fails.
QByteArray encodeCardPNG(const QImage& card);
// The card as PNG bytes; empty when encoding fails.
QByteArray renderCardPNG(const ShareRequest& request, const ShareOptions& options,
                         const ShareCardContext& context);
