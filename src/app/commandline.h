#pragma once

#include <QStringList>
#include <QTextStream>

// The options a launch understands before any window exists. Options it does not know (Qt's own, the tree's
// timing switch) are left to those who read them.
namespace CommandLine {

// Prints the help or the version to `out` when the arguments ask for either; true when the launch should
// then end without opening a window.
bool answerInformational(const QStringList& arguments, QTextStream& out);

} // namespace CommandLine
