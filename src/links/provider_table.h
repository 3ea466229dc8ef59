// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string_view>

namespace setezor {

// One row of the providers page.
struct Provider {
    std::string_view name;           // shown on the page
    std::string_view slug;           // names the details page on the home site
    std::string_view partnerAddress; // the provider's partner page, with our partner identifier
    bool throughRedirector;          // whether "go to site" passes the home site's redirector
};

// The publisher fills this table in before building.
inline constexpr std::array<Provider, 9> providers = {{
    {"АльфаХост", "alfahost", "http://alfahost.example/?partner=setezor", true},
    {"БетаСервер", "betaserver", "http://betaserver.example/join?ref=setezor", true},
    {"ВебДом", "vebdom", "http://vebdom.example/?pid=1042", true},
    {"ГигаХост", "gigahost", "http://gigahost.example/order?aff=setezor", true},
    {"ДоменПлюс", "domenplus", "http://domenplus.example/?partner=1042", false},
    {"ЕвроХост", "evrohost", "http://evrohost.example/signup?ref=1042", false},
    {"ЖелезоНет", "zhelezonet", "http://zhelezonet.example/?aff=1042", true},
    {"ЗвездаХост", "zvezdahost", "http://zvezdahost.example/?partner=setezor", true},
    {"ИнфоПорт", "infoport", "http://infoport.example/hosting?ref=setezor", true},
}};

} // namespace setezor
