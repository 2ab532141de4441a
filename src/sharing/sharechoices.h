#pragma once

#include "sharing/shareoptions.h"

#include <QString>
#include <QVariantList>

// The studio's labels, symbols and captions for each choice, as the option panes show them.
namespace ShareChoices {

QString templateLabel(ShareTemplate shareTemplate);
QString formatCaption(ShareFormat format);
QString amountCaption(ShareAmountMode mode);

// Each entry a map of "value" (the stored case name), "label" and "symbol", in case order.
QVariantList templates(const QList<ShareTemplate>& available);
QVariantList styles();
QVariantList formats();
QVariantList amountModes();
// "dark" before "light".
QVariantList appearances();

} // namespace ShareChoices
