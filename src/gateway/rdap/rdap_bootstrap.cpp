// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/rdap/rdap_bootstrap.h"

#include "gateway/rdap/rdap_json.h"
#include "text/ascii.h"

#include <algorithm>
#include <limits>

namespace setezor::gateway {

namespace {

// A domain name has at most 253 characters: a longer "extension" is none.
constexpr std::size_t maxExtension = 253;
// IANA's list has some 600 services; one with more is not it.
constexpr std::size_t maxServices = std::numeric_limits<std::uint16_t>::max();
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

// Reads dns.json as it streams by: no document is built, only the tables.
class BootstrapReader final : public JsonReader {
public:
    explicit BootstrapReader(std::size_t listBytes)
        : JsonReader({})
        , budget_(4 * listBytes + smallListRoom)
    {
    }

    RdapBootstrap bootstrap()
    {
        if (!servicesRead_)
            throw RdapFormatError("в списке служб RDAP нет раздела services");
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
    // Where the reader stands: the document, the list of services, one
    // service [[labels], [URLs]], its labels, its URLs, or anything else.
    enum class Part { Document, Services, Service, Labels, Urls, Other };

    [[noreturn]] static void notAService()
    {
        throw RdapFormatError("в списке служб RDAP запись не вида [[зоны], [адреса]]");
    }

    Part partOf(bool array, std::size_t index) const
    {
        if (open_.empty())
            return array ? Part::Other : Part::Document;
        switch (open_.back()) {
        case Part::Document: return key_ == "services" && array ? Part::Services : Part::Other;
        case Part::Services:
            if (!array)
                notAService();
            return Part::Service;
        case Part::Service:
            if (index < 2 && !array)
                notAService();
            return index == 0 ? Part::Labels : index == 1 ? Part::Urls : Part::Other;
        default: return Part::Other;
        }
    }

    void onKey(std::string name) override { key_ = std::move(name); }

    void onOpen(bool array, std::size_t index) override
    {
        const Part part = partOf(array, index);
        if (part == Part::Services)
            servicesRead_ = true;
        if (part == Part::Service) {
            serviceNames_ = bootstrap_.names_.size();
            serviceExtensions_ = bootstrap_.extensions_.size();
            base_.reset();
        }
        open_.push_back(part);
    }

    void onValue(JsonScalar value, std::size_t index) override
    {
        if (open_.empty())
            return;
        switch (open_.back()) {
        case Part::Document:
            if (key_ == "publication" && value.isString)
                bootstrap_.publication_ = std::move(value.text);
            break;
        case Part::Services: notAService();
        case Part::Service:
            if (index < 2)
                notAService();
            break;
        case Part::Labels:
            if (value.isString)
                addExtension(value.text);
            break;
        case Part::Urls:
            if (value.isString && !base_ && startsWithIgnoringCase(value.text, "https://"))
                base_ = std::move(value.text);
            break;
        default: break;
        }
        keepWithinBudget();
    }

    void onClose(std::size_t items) override
    {
        const Part closed = open_.back();
        open_.pop_back();
        if (closed == Part::Service) {
            if (items < 2)
                notAService();
            addService();
        }
    }

    // Taken as it comes, pointing at the service being read; let go again
    // when that service turns out to have no HTTPS base.
    void addExtension(std::string_view label)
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

    // The service, when it has an HTTPS base: RDAP is asked over HTTPS only.
    void addService()
    {
        if (!base_) {
            bootstrap_.names_.resize(serviceNames_);
            bootstrap_.extensions_.resize(serviceExtensions_);
            return;
        }
        if (bootstrap_.services_.size() == maxServices)
            throw RdapFormatError("в списке служб RDAP больше " + std::to_string(maxServices) + " служб");
        if (base_->back() != '/')
            *base_ += '/';
        urlBytes_ += base_->capacity();
        bootstrap_.services_.push_back(std::move(*base_));
        base_.reset();
    }

    // What is read so far, the service being read included, must fit the budget.
    void keepWithinBudget() const
    {
        const RdapBootstrap& read = bootstrap_;
        const std::size_t held = read.publication_.capacity() + read.names_.capacity()
            + read.extensions_.capacity() * sizeof(RdapBootstrap::Extension)
            + read.services_.capacity() * sizeof(std::string) + urlBytes_ + (base_ ? base_->capacity() : 0);
        if (held > budget_)
            throw RdapFormatError("список служб RDAP занял бы больше памяти, чем вчетверо больше своего размера");
    }

    std::size_t budget_;
    std::vector<Part> open_;
    std::string key_;
    bool servicesRead_ = false;
    std::size_t serviceNames_ = 0;      // where the service being read began
    std::size_t serviceExtensions_ = 0;
    std::optional<std::string> base_;
    std::size_t urlBytes_ = 0;          // the services' URLs held
    RdapBootstrap bootstrap_;
};

RdapBootstrap parseRdapBootstrap(std::string_view text)
{
    BootstrapReader reader(text.size());
    reader.read(text);
    return reader.bootstrap();
}

} // namespace setezor::gateway
