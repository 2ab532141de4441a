#pragma once

#include "platform/userfacingerror.h"

#include <QString>

// Writing the export file failed; the text is the system's reason.
class CSVWriteError : public TypedError<CSVWriteError> {
public:
    using TypedError::TypedError;
};

// The exported sales as a file: the CSV text's UTF-8 bytes, without byte-order mark, nothing added.
struct CSVDocument {
    // Larger files are not CSV this application wrote; reading them would only fill memory.
    static constexpr qint64 readLimit = 256LL * 1024 * 1024;

    QString text;

    // A regular file's contents as UTF-8. Empty text when the path is no regular file, cannot be read, is
    // larger than readLimit or is not valid UTF-8; never fails.
    static CSVDocument read(const QString& path);
    // Replaces the file at once when every byte is written, so a failed export leaves what was there.
    // Throws CSVWriteError.
    void write(const QString& path) const;
};
