// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "provider_table.h"

#include <string>

namespace setezor {

// The label a visit through the redirector comes from.
enum class RedirectedFrom { ProviderName, GoToSite };

// The targets the link labels open, built on the product's home site.
struct LinkTargets {
    std::string homeSite; // scheme and host, no trailing slash
    std::string supportMail;
    std::string bookshopUrl;

    std::string homePage() const;
    std::string nameRegistration() const;
    std::string mailToSupport() const;
    std::string providerDetails(const Provider& provider) const;
    // The redirector passes the partner address on unchanged; "&f=program"
    // marks a visit that came through this program's "go to site" labels.
    std::string redirector(const Provider& provider, RedirectedFrom from) const;
    std::string goToSite(const Provider& provider) const;
};

LinkTargets builtInLinkTargets();

} // namespace setezor
