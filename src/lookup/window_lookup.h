// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "http/form_post.h"
#include "lookup/own_gateway.h"
#include "lookup/scratch_files.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace setezor {

// Where the two lookups send their forms.
struct LookupServices {
    std::string ipService;     // scheme and host of the IP information service
    std::string domainService; // scheme and host of the domain check service
    std::string whoisServer;   // named in the IP lookup's form
};

LookupServices builtInServices();

// A form to post: the two lookups run the same steps, and this is all they differ in.
struct FormRequest {
    std::string formBody;
    std::string formAddress;
    bool deletesRequestFile = false;
    bool deletesHeaderFile = false;
};

FormRequest ipLookup(const LookupServices& services, std::string_view address);
FormRequest domainCheck(const LookupServices& services, std::string_view name, std::string_view extension);

// What a lookup reaches outside itself. The window gives the real ones;
// tests give their own.
struct LookupSeams {
    // The local address the system would use to reach the internet.
    std::function<std::string()> localAddress;
    std::unique_ptr<FormPost> poster;
    // Where the request and result files usually go (ScratchDir).
    std::filesystem::path scratchDir;
    OwnGateway ownGateway;
    // Starts the own gateway and waits until it listens; throws when it cannot.
    std::function<void(const OwnGateway&)> startGateway;
    // The answer is in: the window brings its result page to the front.
    std::function<void()> answered;
    // A lookup that keeps the user waiting: what the result page shows
    // meanwhile (markup of a page's block: what it waits for, a check's
    // zones as they land), each time that changes; an empty text when the
    // lookup that showed it fails, which takes it back.
    std::function<void(const std::string&)> progress;
};

// What a lookup leaves the window to show.
struct LookupOutcome {
    bool connected = true; // false: no connection, and nothing else was done
    std::filesystem::path resultFile;
};

// The window's lookup, either of the two, from the connection check to the
// result file. One at a time: the window handles its events while a lookup
// waits, and a click then is refused before it touches any file the running
// lookup uses. Every failure throws std::runtime_error with the error box's
// message.
class WindowLookup {
public:
    explicit WindowLookup(LookupSeams seams);

    LookupOutcome run(const FormRequest& request);
    // Once the result page shows the result file, the file goes.
    void forgetShownResult();

    std::filesystem::path requestFile() const { return scratch_.path() / "post.dat"; }
    std::filesystem::path resultFile() const { return scratch_.path() / "res.dat"; }

private:
    void refuseWhileRunning() const;
    FormAnswer serviceAnswer(const std::string& formAddress, const BodyProgress& progress);

    LookupSeams seams_;
    ScratchDir scratch_;
    // What the lookup under way is doing.
    enum class Running { Nothing, Lookup, GatewayStart };
    Running running_ = Running::Nothing;
};

} // namespace setezor
