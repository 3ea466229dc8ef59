#pragma once

#include <string>

namespace setezor {

// "104:Connection reset by peer": the error number, ":" and its text;
// "Unknown Error No. " and the number when the system has no text for it.
std::string socketErrorMessage(int error);

// Refused or unreachable: the connection could not be made at all.
bool isConnectFailure(int error);

} // namespace setezor
