#pragma once

#include "platform/userfacingerror.h"

// Why the snapshot file could not be written. Its callers ignore it: the widgets keep the last good file.
class WidgetSnapshotFileError : public TypedError<WidgetSnapshotFileError> {
public:
    enum class Reason { noContainer, folderNotCreated, notWritten };

    explicit WidgetSnapshotFileError(Reason reason);

    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};
