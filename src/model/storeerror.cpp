/*
 * Sorts SQLite's many result codes into a few cases and words each case for the stage in which it
 * happened. The constructor settles the sentence through textOf, so an error's text never changes
 * afterwards. Only the case is kept besides, which is enough for asSaveFailure to build the same
 * failure again with its saving text.
 */
#include "model/storeerror.h"

#include <sqlite3.h>

// The base is built before m_case is set, so the text is made from the parameter and not from the
// member.
StoreError::StoreError(Case errorCase, Stage stage)
    : TypedError(textOf(errorCase, stage))
    , m_case(errorCase) {}

StoreError::Case StoreError::caseOfResult(int resultCode) {
    // An extended code carries its primary code in the low byte. SQLITE_BUSY_SNAPSHOT is 517, and
    // 517 & 0xff gives 5, which is SQLITE_BUSY and so locked.
    switch (resultCode & 0xff) {
    case SQLITE_FULL:
        return Case::diskFull;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return Case::readOnly;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Case::locked;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return Case::damaged;
    default:
        return Case::other;
    }
}

// Reading and opening texts follow a screen's own prefix ("Couldn't read sales: "); a save's text stands
// alone, as the connect step shows it.
QString StoreError::textOf(Case errorCase, Stage stage) {
    // Each case in this switch returns, so opening and reading do not run on into the saving texts
    // below.
    if (stage != Stage::saving) {
        switch (errorCase) {
        case Case::diskFull:
            return QStringLiteral("The disk is full.");
        case Case::readOnly:
            return QStringLiteral("The sales database is read-only.");
        case Case::locked:
            return QStringLiteral("Another program is holding the sales database.");
        case Case::damaged:
            return QStringLiteral("The sales database is damaged.");
        case Case::newerVersion:
            return QStringLiteral("The sales database was written by a newer version of Pennyloft.");
        case Case::noFolder:
            return QStringLiteral("The folder for the sales database could not be created.");
        // Outside saving, these three share one general sentence, and only here do opening and
        // reading differ.
        case Case::missingRecord:
        case Case::rolledBack:
        case Case::other:
            return stage == Stage::opening ? QStringLiteral("The sales database could not be opened.")
                                           : QStringLiteral("The sales database reported an error.");
        }
    }
    switch (errorCase) {
    case Case::diskFull:
        return QStringLiteral("Couldn't save: the disk is full.");
    case Case::readOnly:
        return QStringLiteral("Couldn't save: the sales database is read-only.");
    case Case::locked:
        return QStringLiteral("Couldn't save: another program is holding the sales database.");
    case Case::damaged:
        return QStringLiteral("Couldn't save: the sales database is damaged.");
    case Case::newerVersion:
        return QStringLiteral(
            "Couldn't save: the sales database was written by a newer version of Pennyloft.");
    case Case::noFolder:
        return QStringLiteral("Couldn't save: the folder for the sales database could not be created.");
    case Case::missingRecord:
        return QStringLiteral("Couldn't save: the record no longer exists.");
    case Case::rolledBack:
        return QStringLiteral("Couldn't save: one of the changes failed, so none was saved.");
    // Leaves the switch for the general sentence at the end. With no default label, a compiler
    // that checks enum switches can point out a case added later.
    case Case::other:
        break;
    }
    return QStringLiteral("Couldn't save: the sales database reported an error.");
}
