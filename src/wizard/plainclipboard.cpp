/*
 * Hands the clipboard a new text-only QMimeData, which the clipboard then owns.
 */
#include "wizard/plainclipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

void PlainClipboard::copy(const QString& text) const {
    auto* data = new QMimeData;
    data->setText(text);
    QGuiApplication::clipboard()->setMimeData(data);
}
