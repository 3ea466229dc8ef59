// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace setezor::gateway {

// JSON from an RDAP service or IANA that cannot be read; the message is Russian.
class RdapFormatError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// How deep and how long JSON may be as it is read: an answer of a registry
// nests entities a dozen levels at most.
struct JsonBounds {
    std::size_t depth = 32;
    std::size_t arrayItems = 10'000;
};

// Follows JSON as it is read and throws RdapFormatError as soon as it nests
// deeper or holds a longer array than its bounds.
class JsonBoundsGuard {
public:
    explicit JsonBoundsGuard(JsonBounds bounds)
        : bounds_(bounds)
    {
    }
    void openContainer(bool array);
    void closeContainer() { open_.pop_back(); }
    void value() { countItem(); }

private:
    void countItem();

    struct Open {
        bool array;
        std::size_t items;
    };
    JsonBounds bounds_;
    std::vector<Open> open_;
};

// The reader's own error about JSON that is not JSON, in Russian.
RdapFormatError jsonSyntaxError(const nlohmann::json::exception& error, std::size_t byte);

} // namespace setezor::gateway
