#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace setezor {

// The gateway the window's services point at unless built otherwise, and
// the program that serves it: the one beside the window's own (a build tree
// and every install put them side by side).
struct OwnGateway {
    std::string host;
    std::uint16_t port = 0;
    std::filesystem::path program;

    // Whether a form posted to `formAddress` goes to this gateway.
    bool serves(const std::string& formAddress) const;
};

OwnGateway builtInGateway();

// Starts the gateway's program, listening where the window expects it, and
// waits (the window's events handled meanwhile) until it accepts
// connections. Throws std::runtime_error in Russian, naming the program and
// the reason, when it cannot be started or does not start listening.
void startOwnGateway(const OwnGateway& gateway);

} // namespace setezor
