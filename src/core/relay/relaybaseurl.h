#pragma once

#include <QUrl>

class UserDefaults;

// The relay's base address: "relayBaseURL" from the preferences when it is an https URL with a host (or an
// http URL of a loopback host, for a relay on this machine), else the built-in address. Read anew each call.
QUrl defaultRelayBaseURL(const UserDefaults& defaults);
