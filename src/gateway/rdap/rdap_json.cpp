// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/rdap/rdap_json.h"

namespace setezor::gateway {

// Feeds a JSON text to nlohmann's event parser and boils its many callbacks down to the four hooks
// a derived reader implements. Scalars pass through value(), objects and arrays through open() and
// close(), and they share the containers_ stack, which tells where the current item stands. The
// callbacks return true, so a bound or a syntax error ends the reading by an exception.
void JsonReader::read(std::string_view text)
{
    // The overrides are private here, so the parser has to call them through the base type, where
    // they are public.
    nlohmann::json::json_sax_t* events = this;
    nlohmann::json::sax_parse(text.begin(), text.end(), events);
}

bool JsonReader::null() { return value({}); }
bool JsonReader::boolean(bool flag) { return value({flag ? "true" : "false", false, true}); }
bool JsonReader::number_integer(number_integer_t number) { return value({std::to_string(number)}); }
bool JsonReader::number_unsigned(number_unsigned_t number) { return value({std::to_string(number)}); }
bool JsonReader::number_float(number_float_t, const string_t& written) { return value({written}); }
bool JsonReader::string(string_t& text) { return value({std::move(text), true}); }
bool JsonReader::binary(binary_t&) { return true; } // JSON text has none
bool JsonReader::start_object(std::size_t) { return open(false); }
bool JsonReader::start_array(std::size_t) { return open(true); }
bool JsonReader::end_object() { return close(); }
bool JsonReader::end_array() { return close(); }

bool JsonReader::key(string_t& name)
{
    onKey(std::move(name));
    return true;
}

bool JsonReader::parse_error(std::size_t byte, const std::string&, const nlohmann::json::exception& error)
{
    // Not error.what(): it quotes the bytes read last, which need not be UTF-8.
    if (error.id == 406)
        throw RdapFormatError("в JSON число, которое не умещается в double");
    throw RdapFormatError("это не JSON (ошибка в байте " + std::to_string(byte) + ")");
}

bool JsonReader::open(bool array)
{
    // Taken before the push, so the new container is counted in the array around it, not in
    // itself.
    const std::size_t index = nextIndex();
    if (containers_.size() == bounds_.depth)
        throw RdapFormatError("JSON вложен глубже " + std::to_string(bounds_.depth) + " уровней");
    containers_.push_back({array, 0});
    onOpen(array, index);
    return true;
}

bool JsonReader::value(JsonScalar scalar)
{
    const std::size_t index = nextIndex();
    onValue(std::move(scalar), index);
    return true;
}

bool JsonReader::close()
{
    const std::size_t items = containers_.back().items;
    containers_.pop_back();
    onClose(items);
    return true;
}

// The place of the item being read in the array around it, counted against
// the bounds; 0 in an object.
std::size_t JsonReader::nextIndex()
{
    if (containers_.empty() || !containers_.back().array)
        return 0;
    // Counts first, then compares: with a bound of 10'000 the 10'001st item throws before its hook
    // runs.
    if (++containers_.back().items > bounds_.arrayItems)
        throw RdapFormatError("в JSON массив длиннее " + std::to_string(bounds_.arrayItems) + " элементов");
    return containers_.back().items - 1;
}

} // namespace setezor::gateway
