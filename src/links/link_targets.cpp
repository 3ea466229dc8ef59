// SPDX-License-Identifier: GPL-3.0-or-later
#include "link_targets.h"

#include "build_settings.h"

namespace setezor {

std::string LinkTargets::homePage() const
{
    return homeSite + "/?ii=1";
}

std::string LinkTargets::nameRegistration() const
{
    return homeSite + "/click.php";
}

std::string LinkTargets::mailToSupport() const
{
    return "mailto:" + supportMail;
}

std::string LinkTargets::providerDetails(const Provider& provider) const
{
    // The slug goes in as it stands: "alfahost" gives the home site followed by
    // "/hosting/desc/alfahost.shtml".
    return homeSite + "/hosting/desc/" + std::string(provider.slug) + ".shtml";
}

std::string LinkTargets::redirector(const Provider& provider, RedirectedFrom from) const
{
    // The parentheses matter: "+" binds tighter than "?:", so without them the joined string would
    // become the condition.
    return homeSite + "/go.php?url=" + std::string(provider.partnerAddress) + (from == RedirectedFrom::GoToSite ? "&f=program" : "");
}

std::string LinkTargets::goToSite(const Provider& provider) const
{
    return provider.throughRedirector ? redirector(provider, RedirectedFrom::GoToSite) : std::string(provider.partnerAddress);
}

LinkTargets builtInLinkTargets()
{
    // Filled by position, in the order LinkTargets declares its members; all three are strings, so
    // a swap would go unnoticed.
    return {settings::homeSite, settings::supportMail, settings::bookshopUrl};
}

} // namespace setezor
