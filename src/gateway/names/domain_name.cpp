// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/names/domain_name.h"

#include "text/ascii.h"

#include <idn2.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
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
    char* ascii = nullptr;
    // IDNA 2008 as registries use it; the transitional rules also map capitals
    // to small letters, which IDNA 2008 alone refuses.
    int status = idn2_to_ascii_8z(name.c_str(), &ascii, IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL | IDN2_USE_STD3_ASCII_RULES);
    if (status != IDN2_OK)
        status = idn2_to_ascii_8z(name.c_str(), &ascii, IDN2_NFC_INPUT | IDN2_TRANSITIONAL | IDN2_USE_STD3_ASCII_RULES);
    const std::unique_ptr<char, decltype(&std::free)> owner(ascii, std::free);
    if (status != IDN2_OK || !isHostName(ascii))
        throw std::invalid_argument("«" + name + "» не доменное имя");
    return toAsciiLower(ascii);
}

} // namespace setezor::gateway
