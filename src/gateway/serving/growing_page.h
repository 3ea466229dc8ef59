// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateway/lookups/lookup_progress.h"
#include "gateway/page/answer_page.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>

struct MHD_Connection;

namespace setezor::gateway {

// The answer to a lookup that keeps the user waiting, sent while it runs:
// a progress line each time what its progress shows has changed, then the
// lookup's page. A lookup that answers before it has anything to show
// answers with its page alone. The connection waits suspended whenever
// there is nothing to send, and is resumed when there is.
class GrowingPage {
public:
    // The connection is suspended, waiting for its lookup.
    GrowingPage(MHD_Connection* connection, std::shared_ptr<const LookupProgress> progress);

    // Sends what the progress shows at `now`, if that is new. The first
    // line sent starts the answer: the connection is then this page's.
    void tell(Clock::time_point now);
    // The lookup is done: true, and nothing more is sent, where the answer
    // has not started (the page then goes as any other).
    bool endUnlessStarted();
    bool started();
    // The lookup's page, sent after the progress.
    void finish(HtmlPage page);

    // What libmicrohttpd sends next: at most `room` bytes into `out`, 0
    // (the connection suspended) while nothing is at hand, or the end.
    ssize_t read(char* out, std::size_t room);
    // The connection has ended: nothing more is resumed.
    void connectionEnded();

private:
    void resumeConnection();

    std::mutex mutex_;
    MHD_Connection* connection_;
    const std::shared_ptr<const LookupProgress> progress_;
    bool suspended_ = true;
    bool started_ = false;
    bool ended_ = false;
    std::string shown_; // what the last progress line said
    std::string pending_;
    std::optional<HtmlPage> page_;
};

} // namespace setezor::gateway
