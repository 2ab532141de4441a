#pragma once

class QPainter;
class ShareCardView;

// The style's background filling the card, then its decoration canvas (confetti or coins) where it has one.
void paintCardBackground(QPainter& painter, const ShareCardView& card);
void paintCardDecoration(QPainter& painter, const ShareCardView& card);
