#pragma once

#include "platform/userfacingerror.h"

// A failure of the sales database, told in a fixed sentence; what the database itself said goes to the
// log only.
class StoreError : public TypedError<StoreError> {
public:
    enum class Case {
        diskFull,
        readOnly,
        locked,
        damaged,
        newerVersion,
        noFolder,
        missingRecord,
        rolledBack,
        other
    };
    // What the store was doing: the texts of one case differ by it.
    enum class Stage { opening, reading, saving };

    explicit StoreError(Case errorCase, Stage stage = Stage::saving);

    // The case of an SQLite result code, primary or extended.
    static Case caseOfResult(int resultCode);
    static QString textOf(Case errorCase, Stage stage);

    Case errorCase() const { return m_case; }
    StoreError asSaveFailure() const { return StoreError(m_case, Stage::saving); }

private:
    Case m_case;
};
