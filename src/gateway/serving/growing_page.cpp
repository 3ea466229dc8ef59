// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/serving/growing_page.h"

#include <microhttpd.h>

#include <algorithm>
#include <cstring>

namespace setezor::gateway {

GrowingPage::GrowingPage(MHD_Connection* connection)
    : connection_(connection)
{
}

void GrowingPage::answered(std::size_t done, std::size_t of)
{
    const std::lock_guard lock(mutex_);
    // Workers may report out of order: the count shown never goes back.
    if (started_ && done <= shownDone_)
        return;
    started_ = true;
    shownDone_ = done;
    pending_ += progressLine(done, of);
    resumeConnection();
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
