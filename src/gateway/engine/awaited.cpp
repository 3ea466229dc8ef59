// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/engine/awaited.h"

namespace setezor::gateway {

Awaited::Wait::Wait(Awaited* awaited, std::string what)
    : awaited_(awaited)
{
    if (!awaited_)
        return;
    const std::lock_guard lock(awaited_->mutex_);
    id_ = ++awaited_->lastId_;
    awaited_->waits_.push_back({id_, {std::move(what), Clock::now()}});
}

Awaited::Wait::~Wait()
{
    if (!awaited_)
        return;
    const std::lock_guard lock(awaited_->mutex_);
    std::erase_if(awaited_->waits_, [this](const Entry& entry) { return entry.id == id_; });
}

std::optional<Awaited::Now> Awaited::now() const
{
    const std::lock_guard lock(mutex_);
    if (waits_.empty())
        return std::nullopt;
    return waits_.back().wait;
}

} // namespace setezor::gateway
