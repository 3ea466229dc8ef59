// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateway/page/answer_page.h"
#include "forms/progress_line.h"
#include "gateway/lookups/zones_check.h"

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>

struct MHD_Connection;

namespace setezor::gateway {

// The answer to a several-zones check, sent while the check runs: a progress
// line each time another zone has its verdict, then the check's page. The
// connection waits suspended whenever there is nothing to send, and is
// resumed when there is.
class GrowingPage final : public ZonesProgress {
public:
    // The connection is suspended, waiting for its lookup.
    explicit GrowingPage(MHD_Connection* connection);

    // From the lookup's workers. The first call starts the answer.
    void answered(std::size_t done, std::size_t of) override;
    // Whether the answer has started: the connection is then this page's.
    bool started();
    // The lookup's page, once it is done, sent after the progress.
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
    bool suspended_ = true;
    bool started_ = false;
    std::size_t shownDone_ = 0;
    std::string pending_;
    std::optional<HtmlPage> page_;
};

} // namespace setezor::gateway
