/*
 * Gives each reason for a rejected batch its text.
 */
#include "core/ingest/pipelineerror.h"

namespace {

QString describe(PipelineError::Case errorCase) {
    switch (errorCase) {
    case PipelineError::Case::unknownApp:
        return QStringLiteral("The app for this event no longer exists.");
    case PipelineError::Case::unknownSource:
        return QStringLiteral("The source for this event no longer exists.");
    }
    // Reached only by a value outside the enum; without a default, compilers can warn about an
    // unhandled case.
    return {};
}

} // namespace

PipelineError::PipelineError(Case errorCase)
    : TypedError(describe(errorCase))
    , m_case(errorCase) {}
