#pragma once

#include <QString>

// `byteCount` bytes from the system's secure random source as unpadded base64url text.
QString randomURLSafeToken(int byteCount);
