// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "http/form_post.h"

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
    // "host:port", an IPv6 host in brackets.
    std::string address() const;
};

// The gateway at the address the build gives, its program in `programDir`.
OwnGateway builtInGateway(const std::filesystem::path& programDir);

// Whether the gateway listens at its address. Only a listener of root's
// (the service manager's socket) or of the user running the window is
// believed: any other program there could answer with made-up verdicts, so
// one of another user's throws std::runtime_error in Russian, naming that
// user. False when nothing listens there.
bool ownGatewayListens(const OwnGateway& gateway);

// The gateway answers its forms with a page of status 200, or of 400, 403 or
// 502 saying why in its block; never without an HTTP status line, with a
// redirect, with 404, or without a result block. Throws std::runtime_error
// in Russian for such an answer, which something else at the gateway's
// address gave, or for the gateway's own answer broken off after its count
// of zones answered.
void requireGatewayAnswer(const OwnGateway& gateway, const FormAnswer& answer);

} // namespace setezor
