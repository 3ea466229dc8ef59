// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/names/domain_name.h"

#include "text/ascii.h"

#include <idn2.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace setezor::gateway {

// Letters, digits and inner hyphens, in labels of 1 to 63 between dots.
bool isHostName(std::string_view name)
{
    if (name.empty() || name.size() > 253 || name.back() == '.')
        return false;
    while (!name.empty()) {
        const std::string_view label = name.substr(0, name.find('.'));
        name.remove_prefix(std::min(name.size(), label.size() + 1));
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
            return false;
        for (const char c : label)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-')
                return false;
    }
    return true;
}

namespace {

// RFC 1035 and RFC 5891, section 4.2.3.1: the hyphens of a label no zone
// registers, in the words of a refusal.
std::optional<std::string_view> hyphenFault(std::string_view label)
{
    if (label.front() == '-' || label.back() == '-')
        return "дефис не может стоять в начале или в конце части имени";
    if (label.size() >= 4 && label.substr(2, 2) == "--" && !label.starts_with("xn--"))
        return "два дефиса подряд на третьем и четвёртом местах бывают только у имён вида xn--";
    return std::nullopt;
}

void forEachLabel(std::string_view name, const std::function<void(std::string_view)>& visit)
{
    for (std::size_t from = 0; from <= name.size();) {
        const std::size_t dot = std::min(name.find('.', from), name.size());
        visit(name.substr(from, dot - from));
        from = dot + 1;
    }
}

} // namespace

std::string asciiDomainName(std::string_view typed)
{
    const std::string name(trimSpaces(typed));
    if (name.empty())
        throw std::invalid_argument("Не указано доменное имя");
    // libidn2 quietly drops some characters: the ASCII ones are checked here.
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x80 && !std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.')
            throw std::invalid_argument("«" + name + "» не доменное имя");
    if (name.find("..") != std::string::npos || name.front() == '.' || name.back() == '.')
        throw std::invalid_argument("«" + name + "» не доменное имя: в нём пустая часть между точками");
    forEachLabel(name, [&](std::string_view label) {
        if (const auto fault = hyphenFault(label))
            throw std::invalid_argument("«" + name + "» не доменное имя: " + std::string(*fault));
    });
    char* ascii = nullptr;
    // IDNA 2008 as registries use it; the transitional rules also map capitals
    // to small letters, which IDNA 2008 alone refuses.
    int status = idn2_to_ascii_8z(name.c_str(), &ascii, IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL | IDN2_USE_STD3_ASCII_RULES);
    if (status != IDN2_OK)
        status = idn2_to_ascii_8z(name.c_str(), &ascii, IDN2_NFC_INPUT | IDN2_TRANSITIONAL | IDN2_USE_STD3_ASCII_RULES);
    const std::unique_ptr<char, decltype(&std::free)> owner(ascii, std::free);
    // libidn2 says so of a Cyrillic label by its Punycode buffer of 63.
    if (status == IDN2_TOO_BIG_LABEL || status == IDN2_PUNYCODE_BIG_OUTPUT)
        throw std::invalid_argument("«" + name + "» не доменное имя: часть имени длиннее 63 знаков в записи для DNS");
    if (status != IDN2_OK || !isHostName(ascii))
        throw std::invalid_argument("«" + name + "» не доменное имя");
    return toAsciiLower(ascii);
}

std::string unicodeDomainName(std::string_view ascii)
{
    std::string shown;
    for (std::string_view rest = ascii; !rest.empty();) {
        const std::string label(rest.substr(0, rest.find('.')));
        rest.remove_prefix(std::min(rest.size(), label.size() + 1));
        char* unicode = nullptr;
        const bool decoded = label.starts_with("xn--") && idn2_to_unicode_8z8z(label.c_str(), &unicode, 0) == IDN2_OK;
        const std::unique_ptr<char, decltype(&std::free)> owner(unicode, std::free);
        shown += (shown.empty() ? "" : ".") + (decoded ? std::string(unicode) : label);
    }
    return shown;
}

} // namespace setezor::gateway
