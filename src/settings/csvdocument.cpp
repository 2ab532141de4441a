#include "settings/csvdocument.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

CSVDocument CSVDocument::read(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > readLimit)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Read one byte past the limit: a file that grew after the size check is still refused.
    const QByteArray bytes = file.read(readLimit + 1);
    if (bytes.size() > readLimit)
        return {};
    // A leading byte-order mark stays text, so what was written reads back unchanged.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return {};
    return {std::move(text)};
}

void CSVDocument::write(const QString& path) const {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw CSVWriteError(file.errorString());
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw CSVWriteError(file.errorString());
}
