#pragma once

#include <QNetworkReply>

#include <exception>

// Whether a transport failure means that this computer is offline (no route, no name service, the line
// dropped, no answer in time) rather than that the server said no.
bool isOfflineError(QNetworkReply::NetworkError code);
// True only for a NetworkError whose code is offline.
bool isOfflineError(const std::exception& error);
