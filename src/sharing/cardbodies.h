#pragma once

#include "sharing/cardblock.h"

#include <optional>

class ShareCardView;
struct ShareCardContext;

// The three bodies, each measured for the width inside the card's paddings; none when the request lacks
// the template's data.
std::optional<CardBlock> saleBody(const ShareCardView& card, const ShareCardContext& context, double width);
std::optional<CardBlock> milestoneBody(const ShareCardView& card, double width);
std::optional<CardBlock> recapBody(const ShareCardView& card, const ShareCardContext& context, double width);

// The last bar the recap line reaches: the bar of the current hour today, else the last bar.
int chartEndIndex(const ShareCardView& card, const ShareCardContext& context);
