// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/rdap/rdap_bootstrap.h"

#include "gateway/rdap/rdap_json.h"
#include "gateway/rdap/service_list.h"
#include "text/ascii.h"

#include <algorithm>
#include <limits>

namespace setezor::gateway {

namespace {

// A domain name has at most 253 characters: a longer "extension" is none.
constexpr std::size_t maxExtension = 253;
// IANA's list has some 600 services; one with more is not it.
// Room for the tables of a small list, whatever its size.
constexpr std::size_t smallListRoom = 4096;

} // namespace

std::optional<std::string> RdapBootstrap::serviceFor(std::string_view domain) const
{
    const auto before = [this](const Extension& extension, std::string_view name) { return nameOf(extension) < name; };
    // Drop one label at a time from the left: the first hit has the most labels.
    for (std::string_view rest = domain;;) {
        const auto found = std::lower_bound(extensions_.begin(), extensions_.end(), rest, before);
        if (found != extensions_.end() && nameOf(*found) == rest)
            return services_[found->service];
        const auto dot = rest.find('.');
        if (dot == std::string_view::npos)
            return std::nullopt;
        rest.remove_prefix(dot + 1);
    }
}

std::size_t RdapBootstrap::heldBytes() const
{
    std::size_t bytes = publication_.capacity() + names_.capacity() + services_.capacity() * sizeof(std::string)
        + extensions_.capacity() * sizeof(Extension);
    for (const std::string& service : services_)
        bytes += service.capacity();
    return bytes;
}

// Keeps of dns.json only the tables.
class BootstrapReader final : public ServiceListVisitor {
public:
    explicit BootstrapReader(std::size_t listBytes)
        : budget_(4 * listBytes + smallListRoom)
    {
    }

    RdapBootstrap bootstrap(std::string publication)
    {
        bootstrap_.publication_ = std::move(publication);
        auto& extensions = bootstrap_.extensions_;
        // The first entry of an extension named twice is the one that counts.
        std::stable_sort(extensions.begin(), extensions.end(), [this](const auto& a, const auto& b) {
            return bootstrap_.nameOf(a) < bootstrap_.nameOf(b);
        });
        extensions.erase(std::unique(extensions.begin(), extensions.end(),
                                     [this](const auto& a, const auto& b) { return bootstrap_.nameOf(a) == bootstrap_.nameOf(b); }),
                         extensions.end());
        return std::move(bootstrap_);
    }

private:
    // Taken as it comes, pointing at the service being read; let go again
    // when that service turns out to have no HTTPS base.
    void entry(std::string_view label) override
    {
        if (!label.empty() && label.back() == '.')
            label.remove_suffix(1);
        if (label.empty() || label.size() > maxExtension)
            return;
        bootstrap_.extensions_.push_back({static_cast<std::uint32_t>(bootstrap_.names_.size()),
                                          static_cast<std::uint16_t>(label.size()),
                                          static_cast<std::uint16_t>(bootstrap_.services_.size())});
        bootstrap_.names_ += toAsciiLower(label);
    }

    void service(std::optional<std::string> base) override
    {
        if (!base) {
            bootstrap_.names_.resize(serviceNames_);
            bootstrap_.extensions_.resize(serviceExtensions_);
            return;
        }
        requireRoomForAService(bootstrap_.services_.size());
        urlBytes_ += base->capacity();
        bootstrap_.services_.push_back(std::move(*base));
        serviceNames_ = bootstrap_.names_.size();
        serviceExtensions_ = bootstrap_.extensions_.size();
    }

    // What is read so far, the service being read included, must fit the budget.
    void keepWithinBudget() const override
    {
        const RdapBootstrap& read = bootstrap_;
        const std::size_t held = read.publication_.capacity() + read.names_.capacity()
            + read.extensions_.capacity() * sizeof(RdapBootstrap::Extension)
            + read.services_.capacity() * sizeof(std::string) + urlBytes_;
        if (held > budget_)
            throw RdapFormatError("список служб RDAP занял бы больше памяти, чем вчетверо больше своего размера");
    }

    std::size_t budget_;
    std::size_t serviceNames_ = 0;      // where the service being read began
    std::size_t serviceExtensions_ = 0;
    std::size_t urlBytes_ = 0;          // the services' URLs held
    RdapBootstrap bootstrap_;
};

RdapBootstrap parseRdapBootstrap(std::string_view text)
{
    BootstrapReader reader(text.size());
    std::string publication = readServiceList(text, reader);
    return reader.bootstrap(std::move(publication));
}

} // namespace setezor::gateway
