#pragma once

#include <QFileDevice>
#include <QString>

// What the application keeps of the user's is for the user alone: its own folders are 0700 and every file it
// writes there 0600, also where an earlier version left them open to others. Folders it shares with other
// programs (the autostart folder, the runtime folder) are left as they are.
namespace PrivateFiles {

inline constexpr QFileDevice::Permissions fileMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
inline constexpr QFileDevice::Permissions folderMode = fileMode | QFileDevice::ExeOwner;

// Makes the folder when it is missing (missing parents as the system makes them) and narrows it to 0700.
// False when it cannot be made.
bool makeFolder(const QString& folder);

// Narrows an existing file to 0600 and an existing folder to 0700; a missing one stays missing.
void tighten(const QString& path);

} // namespace PrivateFiles
