#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <stdexcept>
#include <string_view>

namespace setezor::gateway {

// JSON from an RDAP service or IANA that cannot be read; the message is Russian.
class RdapFormatError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// How deep and how long JSON may be before anything is built from it: an
// answer of a registry nests entities a dozen levels at most.
struct JsonBounds {
    std::size_t depth = 32;
    std::size_t arrayItems = 10'000;
};

// Parses `text` (UTF-8 JSON), refusing it with RdapFormatError as soon as it
// nests deeper or holds a longer array than `bounds`.
nlohmann::json parseBoundedJson(std::string_view text, JsonBounds bounds = {});

// Reading what a registry sent, which may have any shape: the member `key`
// of `object`, or null when `object` is no object or lacks it.
const nlohmann::json& member(const nlohmann::json& object, std::string_view key);
// A string, number or boolean as text; anything else as "".
std::string textOf(const nlohmann::json& value);

} // namespace setezor::gateway
