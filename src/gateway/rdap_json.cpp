#include "rdap_json.h"

#include <string>

namespace setezor::gateway {

void JsonBoundsGuard::openContainer(bool array)
{
    countItem();
    if (open_.size() == bounds_.depth)
        throw RdapFormatError("JSON вложен глубже " + std::to_string(bounds_.depth) + " уровней");
    open_.push_back({array, 0});
}

void JsonBoundsGuard::countItem()
{
    if (!open_.empty() && open_.back().array && ++open_.back().items > bounds_.arrayItems)
        throw RdapFormatError("в JSON массив длиннее " + std::to_string(bounds_.arrayItems) + " элементов");
}

RdapFormatError jsonSyntaxError(const nlohmann::json::exception& error, std::size_t byte)
{
    // Not error.what(): it quotes the bytes read last, which need not be UTF-8.
    if (error.id == 406)
        return RdapFormatError("в JSON число, которое не умещается в double");
    return RdapFormatError("это не JSON (ошибка в байте " + std::to_string(byte) + ")");
}

nlohmann::json parseBoundedJson(std::string_view text, JsonBounds bounds)
{
    using Event = nlohmann::json::parse_event_t;
    JsonBoundsGuard guard(bounds);
    const auto bounded = [&](int, Event event, nlohmann::json&) {
        switch (event) {
        case Event::object_start:
        case Event::array_start:
            guard.openContainer(event == Event::array_start);
            break;
        case Event::object_end:
        case Event::array_end:
            guard.closeContainer();
            break;
        case Event::value:
            guard.value();
            break;
        case Event::key:
            break;
        }
        return true;
    };
    try {
        return nlohmann::json::parse(text.begin(), text.end(), bounded);
    } catch (const nlohmann::json::parse_error& error) {
        throw jsonSyntaxError(error, error.byte);
    } catch (const nlohmann::json::out_of_range& error) {
        throw jsonSyntaxError(error, 0);
    }
}

} // namespace setezor::gateway
