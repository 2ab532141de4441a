#pragma once

#include "platform/buildinfo.h"
#include "platform/userfacingerror.h"

#include <QString>

// Starting a program at login through an XDG autostart entry ($XDG_CONFIG_HOME/autostart/<entry
// name>.desktop; the application's is com.pennyloft.app). The desktop keeps the registration; nothing else
// remembers it.
class LoginItem {
public:
    enum class Status { notRegistered, enabled };

    // `program` is the executable the entry starts.
    explicit LoginItem(QString program, QString entryName = BuildInfo::bundleIdentifier);

    Status status() const;
    // Throws LoginItemError when the entry cannot be written or removed.
    void registerItem() const;
    void unregisterItem() const;

    static QString entryPath(const QString& entryName = BuildInfo::bundleIdentifier);

private:
    QString m_program;
    QString m_entryName;
};

class LoginItemError : public TypedError<LoginItemError> {
public:
    using TypedError::TypedError;
};
