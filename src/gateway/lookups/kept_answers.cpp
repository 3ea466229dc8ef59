// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/lookups/kept_answers.h"

namespace setezor::gateway {

namespace {

// An answer larger than this is not kept: a few of them would fill the memory.
constexpr std::size_t largestKept = 256 * 1024;

} // namespace

std::optional<KeptAnswer> KeptAnswers::recall(const std::string& key, Clock::time_point now)
{
    const std::lock_guard lock(mutex_);
    const auto entry = entries_.find(key);
    if (entry == entries_.end())
        return std::nullopt;
    if (entry->second.until <= now) {
        forget(entry);
        return std::nullopt;
    }
    return entry->second.answer;
}

void KeptAnswers::keep(const std::string& key, KeptAnswer answer, std::chrono::seconds freshFor)
{
    const std::size_t size = key.size() + answer.text.size();
    if (freshFor <= std::chrono::seconds(0) || size > largestKept || size > maxBytes_)
        return;
    const std::lock_guard lock(mutex_);
    if (const auto old = entries_.find(key); old != entries_.end())
        forget(old);
    while (bytes_ + size > maxBytes_)
        forget(entries_.find(oldestFirst_.front()));
    const Clock::time_point until = answer.given + freshFor;
    oldestFirst_.push_back(key);
    entries_.emplace(key, Entry{std::move(answer), until, std::prev(oldestFirst_.end())});
    bytes_ += size;
}

void KeptAnswers::forget(std::map<std::string, Entry>::iterator entry)
{
    bytes_ -= entry->first.size() + entry->second.answer.text.size();
    oldestFirst_.erase(entry->second.age);
    entries_.erase(entry);
}

bool KeptAnswers::claim(const std::string& key)
{
    const std::lock_guard lock(mutex_);
    auto [flight, first] = flights_.try_emplace(key);
    if (!first)
        ++flight->second.waiting;
    return first;
}

void KeptAnswers::land(const std::string& key, std::optional<KeptAnswer> answer)
{
    const std::lock_guard lock(mutex_);
    const auto flight = flights_.find(key);
    if (flight == flights_.end())
        return;
    if (flight->second.waiting == 0) {
        flights_.erase(flight);
        return;
    }
    flight->second.landed = true;
    flight->second.answer = std::move(answer);
}

std::optional<std::optional<KeptAnswer>> KeptAnswers::joined(const std::string& key)
{
    const std::lock_guard lock(mutex_);
    const auto flight = flights_.find(key);
    if (flight == flights_.end())
        return std::optional<KeptAnswer>{};
    if (!flight->second.landed)
        return std::nullopt;
    std::optional<KeptAnswer> answer = flight->second.answer;
    if (--flight->second.waiting == 0)
        flights_.erase(flight);
    return answer;
}

void KeptAnswers::leave(const std::string& key)
{
    const std::lock_guard lock(mutex_);
    const auto flight = flights_.find(key);
    if (flight != flights_.end() && --flight->second.waiting == 0 && flight->second.landed)
        flights_.erase(flight);
}

} // namespace setezor::gateway
