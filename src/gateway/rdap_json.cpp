#include "rdap_json.h"

#include <vector>

namespace setezor::gateway {

nlohmann::json parseBoundedJson(std::string_view text, JsonBounds bounds)
{
    using Event = nlohmann::json::parse_event_t;
    // Per open container: whether it is an array, and its items so far.
    struct Open {
        bool array;
        std::size_t items;
    };
    std::vector<Open> open;
    const auto countItem = [&] {
        if (!open.empty() && open.back().array && ++open.back().items > bounds.arrayItems)
            throw RdapFormatError("в JSON массив длиннее " + std::to_string(bounds.arrayItems) + " элементов");
    };
    const auto bounded = [&](int, Event event, nlohmann::json&) {
        switch (event) {
        case Event::object_start:
        case Event::array_start:
            countItem();
            if (open.size() == bounds.depth)
                throw RdapFormatError("JSON вложен глубже " + std::to_string(bounds.depth) + " уровней");
            open.push_back({event == Event::array_start, 0});
            break;
        case Event::object_end:
        case Event::array_end:
            open.pop_back();
            break;
        case Event::value:
            countItem();
            break;
        case Event::key:
            break;
        }
        return true;
    };
    try {
        return nlohmann::json::parse(text.begin(), text.end(), bounded);
    } catch (const nlohmann::json::parse_error& error) {
        // Not error.what(): it quotes the bytes read last, which need not be UTF-8.
        throw RdapFormatError("это не JSON (ошибка в байте " + std::to_string(error.byte) + ")");
    } catch (const nlohmann::json::out_of_range&) {
        throw RdapFormatError("в JSON число, которое не умещается в double");
    }
}

const nlohmann::json& member(const nlohmann::json& object, std::string_view key)
{
    static const nlohmann::json none;
    if (!object.is_object())
        return none;
    const auto found = object.find(key);
    return found == object.end() ? none : *found;
}

std::string textOf(const nlohmann::json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_number() || value.is_boolean())
        return value.dump();
    return {};
}

} // namespace setezor::gateway
