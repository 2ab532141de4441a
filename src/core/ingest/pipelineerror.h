#pragma once

#include "platform/userfacingerror.h"

// Why a batch of sales could not be stored: what it belongs to is gone.
class PipelineError : public TypedError<PipelineError> {
public:
    enum class Case { unknownApp, unknownSource };

    static PipelineError unknownApp() { return PipelineError(Case::unknownApp); }
    static PipelineError unknownSource() { return PipelineError(Case::unknownSource); }

    Case errorCase() const { return m_case; }
    bool operator==(const PipelineError& other) const { return m_case == other.m_case; }

private:
    explicit PipelineError(Case errorCase);

    Case m_case;
};
