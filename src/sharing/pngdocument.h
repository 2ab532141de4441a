#pragma once

#include "platform/userfacingerror.h"

#include <QByteArray>
#include <QString>

// Writing the image file failed; the text is the system's reason.
class PNGWriteError : public TypedError<PNGWriteError> {
public:
    using TypedError::TypedError;
};

// The bytes of one PNG image as the save dialog writes them.
struct PNGDocument {
    QByteArray data;

    // Writes `data` unchanged to `path` through a temporary file that replaces it only once complete, so a
    // failure leaves no partial file. Throws PNGWriteError.
    void write(const QString& path) const;
};
