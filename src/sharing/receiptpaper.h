#pragma once

class QPainter;
class ShareCardView;
struct ShareCardContext;

// The receipt style's tilted paper with its printed blocks, centred in the card.
void paintReceiptPaper(QPainter& painter, const ShareCardView& card, const ShareCardContext& context);
