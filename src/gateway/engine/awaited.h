// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateway/engine/registry_failure.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace setezor::gateway {

// What one lookup, or one zone of a check, waits for now and since when:
// the steps say it as they wait, and the page the lookup is sent on reads
// it while the user waits. Any thread.
class Awaited {
public:
    struct Now {
        std::string what; // "ответа ARIN (whois.arin.net)"
        Clock::time_point since;
    };

    // Marks a wait from its making to its end: the newest wait is the one
    // shown. Does nothing without an Awaited.
    class Wait {
    public:
        Wait(Awaited* awaited, std::string what);
        ~Wait();
        Wait(const Wait&) = delete;
        Wait& operator=(const Wait&) = delete;

    private:
        Awaited* awaited_;
        std::uint64_t id_ = 0;
    };

    std::optional<Now> now() const;

private:
    struct Entry {
        std::uint64_t id;
        Now wait;
    };
    mutable std::mutex mutex_;
    std::uint64_t lastId_ = 0;
    std::vector<Entry> waits_;
};

} // namespace setezor::gateway
