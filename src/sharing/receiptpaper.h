#pragma once

class QPainter;
class ShareCardView;
struct ShareCardContext;

#include <QString>

// The printed words that change with the request: the title, the total line's amount and the thanks line.
QString receiptTitle(const ShareCardView& card);
QString receiptTotalText(const ShareCardView& card);
QString receiptThanks(const ShareCardView& card);

// The receipt style's tilted paper with its printed blocks, centred in the card.
void paintReceiptPaper(QPainter& painter, const ShareCardView& card, const ShareCardContext& context);
