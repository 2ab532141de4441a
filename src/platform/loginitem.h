#pragma once

#include "platform/userfacingerror.h"

#include <QString>

// Starting the application at login through an XDG autostart entry
// ($XDG_CONFIG_HOME/autostart/com.pennyloft.app.desktop). The desktop keeps the registration; nothing else
// remembers it.
class LoginItem {
public:
    enum class Status { notRegistered, enabled };

    // `program` is the executable the entry starts.
    explicit LoginItem(QString program);

    Status status() const;
    // Throws LoginItemError when the entry cannot be written or removed.
    void registerItem() const;
    void unregisterItem() const;

    static QString entryPath();

private:
    QString m_program;
};

class LoginItemError : public TypedError<LoginItemError> {
public:
    using TypedError::TypedError;
};
