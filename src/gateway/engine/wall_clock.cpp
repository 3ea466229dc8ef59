// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/engine/wall_clock.h"

#include <ctime>

namespace setezor::gateway {

namespace {

std::tm localTimeOf(std::chrono::system_clock::time_point moment)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

std::string formatted(const std::tm& local, const char* format)
{
    char text[32];
    return std::string(text, std::strftime(text, sizeof text, format, &local));
}

} // namespace

std::string clockTimeOf(Clock::time_point moment, Clock::time_point now)
{
    const auto wallNow = std::chrono::system_clock::now();
    const auto wall = wallNow + std::chrono::duration_cast<std::chrono::system_clock::duration>(moment - now);
    const std::tm local = localTimeOf(wall);
    const std::tm today = localTimeOf(wallNow);
    const bool sameDay = local.tm_year == today.tm_year && local.tm_yday == today.tm_yday;
    return formatted(local, sameDay ? "%H:%M" : "%H:%M %d.%m.%Y");
}

} // namespace setezor::gateway
