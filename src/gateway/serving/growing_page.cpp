// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/serving/growing_page.h"

#include "forms/progress_line.h"

#include <microhttpd.h>

#include <algorithm>
#include <cstring>

namespace setezor::gateway {

GrowingPage::GrowingPage(MHD_Connection* connection, std::shared_ptr<const LookupProgress> progress)
    : connection_(connection)
    , progress_(std::move(progress))
{
}

void GrowingPage::tell(Clock::time_point now)
{
    const std::lock_guard lock(mutex_);
    if (ended_ || page_)
        return;
    const std::optional<std::string> shown = progress_->shownAt(now);
    if (!shown || *shown == shown_)
        return;
    std::string line = progressLine(*shown);
    // A line the window would not read as progress is not sent: it keeps what it shows.
    if (line.size() > longestProgressLine)
        return;
    started_ = true;
    shown_ = *shown;
    pending_ += line;
    resumeConnection();
}

bool GrowingPage::endUnlessStarted()
{
    const std::lock_guard lock(mutex_);
    ended_ = !started_;
    return ended_;
}

void GrowingPage::finish(HtmlPage page)
{
    const std::lock_guard lock(mutex_);
    page_ = std::move(page);
    resumeConnection();
}

bool GrowingPage::started()
{
    const std::lock_guard lock(mutex_);
    return started_;
}

ssize_t GrowingPage::read(char* out, std::size_t room)
{
    const std::lock_guard lock(mutex_);
    if (!pending_.empty()) {
        const std::size_t n = std::min(room, pending_.size());
        std::memcpy(out, pending_.data(), n);
        pending_.erase(0, n);
        return static_cast<ssize_t>(n);
    }
    if (page_) {
        const std::size_t n = page_->read(out, room);
        return n == 0 ? MHD_CONTENT_READER_END_OF_STREAM : static_cast<ssize_t>(n);
    }
    suspended_ = true;
    MHD_suspend_connection(connection_);
    return 0;
}

void GrowingPage::connectionEnded()
{
    const std::lock_guard lock(mutex_);
    connection_ = nullptr;
}

void GrowingPage::resumeConnection()
{
    if (!suspended_ || !connection_)
        return;
    suspended_ = false;
    MHD_resume_connection(connection_);
}

} // namespace setezor::gateway
