// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <stdexcept>
#include <string>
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

// A scalar of JSON as text: strings as they are, numbers as written,
// booleans as "true" and "false", null as "".
struct JsonScalar {
    std::string text;
    bool isString = false;
    bool isBoolean = false;
};

// Reads JSON as it streams by, event by event, for a reader that keeps only
// what it needs: no document is built. Refuses, with RdapFormatError, text
// that is not JSON or that nests deeper or holds a longer array than its
// bounds, as soon as it is read.
class JsonReader : protected nlohmann::json::json_sax_t {
public:
    explicit JsonReader(JsonBounds bounds)
        : bounds_(bounds)
    {
    }
    void read(std::string_view text);

protected:
    // `index`: where an object, array or scalar stands in the array around
    // it (0 in an object); `items`: how many the closed array held (0 for an object).
    virtual void onOpen(bool array, std::size_t index) = 0;
    virtual void onKey(std::string name) = 0;
    virtual void onValue(JsonScalar value, std::size_t index) = 0;
    virtual void onClose(std::size_t items) = 0;

private:
    bool null() override;
    bool boolean(bool value) override;
    bool number_integer(number_integer_t value) override;
    bool number_unsigned(number_unsigned_t value) override;
    bool number_float(number_float_t value, const string_t& written) override;
    bool string(string_t& value) override;
    bool binary(binary_t& value) override;
    bool start_object(std::size_t elements) override;
    bool key(string_t& name) override;
    bool end_object() override;
    bool start_array(std::size_t elements) override;
    bool end_array() override;
    bool parse_error(std::size_t byte, const std::string& lastToken, const nlohmann::json::exception& error) override;

    bool open(bool array);
    bool value(JsonScalar scalar);
    bool close();
    std::size_t nextIndex();

    struct Container {
        bool array;
        std::size_t items;
    };
    JsonBounds bounds_;
    std::vector<Container> containers_;
};

} // namespace setezor::gateway
