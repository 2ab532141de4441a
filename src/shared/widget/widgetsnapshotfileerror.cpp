/*
 * Builds the exception thrown when a snapshot write fails: the reason picks a fixed English
 * sentence for the base class, and the reason itself is kept beside it.
 */
#include "shared/widget/widgetsnapshotfileerror.h"

namespace {

QString textFor(WidgetSnapshotFileError::Reason reason) {
    switch (reason) {
    case WidgetSnapshotFileError::Reason::noContainer:
        return QStringLiteral("The shared data folder is not available.");
    case WidgetSnapshotFileError::Reason::folderNotCreated:
        return QStringLiteral("The shared data folder couldn't be created.");
    case WidgetSnapshotFileError::Reason::notWritten:
        return QStringLiteral("The widget snapshot couldn't be saved.");
    }
    // Reached only by a value outside the enumeration; a new reason needs its own case above.
    return {};
}

} // namespace

WidgetSnapshotFileError::WidgetSnapshotFileError(Reason reason)
    : TypedError(textFor(reason))
    , m_reason(reason) {}
