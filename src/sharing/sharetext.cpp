/*
 * Builds a one-line post by switching on the chosen template, reading that template's part of the
 * request and closing with its emoji. The options decide whether the app name and the amount
 * appear. A missing sale or milestone gives an empty string; the recap needs no such check.
 */
#include "sharing/sharetext.h"

#include "sharing/shareamounts.h"

namespace {

QString amountText(const Money& amount, ShareAmountMode mode) {
    return mode == ShareAmountMode::rounded ? roundedAmountText(amount) : exactAmountText(amount);
}

} // namespace

QString shareText(const ShareRequest& request, const ShareOptions& options) {
    const bool showAmount = options.amountMode != ShareAmountMode::hidden;
    switch (options.shareTemplate) {
    case ShareTemplate::sale: {
        if (!request.sale)
            return {};
        QString text = QStringLiteral("New sale");
        if (options.showApp)
            text += QStringLiteral(" for ") + request.sale->appName;
        if (showAmount)
            text += QStringLiteral(": ") + amountText(request.sale->amount, options.amountMode);
        return text + QStringLiteral(" 🎉");
    }
    case ShareTemplate::milestone: {
        if (!request.milestone)
            return {};
        // The title is ready-made text that no amount mode can reformat, so hiding amounts swaps
        // all of it for a neutral phrase, while rounded and exact both keep it as it is.
        QString text = showAmount ? request.milestone->title : QStringLiteral("New milestone");
        if (options.showApp && request.milestone->appName)
            text += QStringLiteral(" with ") + *request.milestone->appName;
        return text + QStringLiteral(" 🏁");
    }
    case ShareTemplate::recap: {
        const qint64 count = request.recap.salesCount;
        // A count of 1 gives "1 sale today"; 0 gives "0 sales today" and 5 gives "5 sales today".
        QString text = QString::number(count) +
                       (count == 1 ? QStringLiteral(" sale") : QStringLiteral(" sales")) +
                       QStringLiteral(" today");
        if (showAmount)
            text += QStringLiteral(", ") + amountText(request.recap.total, options.amountMode);
        return text + QStringLiteral(" 📈");
    }
    }
    return {};
}
