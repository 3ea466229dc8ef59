// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/rdap/rdap_bootstrap.h"

#include "gateway/rdap/rdap_json.h"
#include "text/ascii.h"

#include <vector>

namespace setezor::gateway {

std::optional<std::string> RdapBootstrap::serviceFor(std::string_view domain) const
{
    // Drop one label at a time from the left: the first hit has the most labels.
    for (std::string_view rest = domain;;) {
        if (const auto found = services.find(rest); found != services.end())
            return found->second;
        const auto dot = rest.find('.');
        if (dot == std::string_view::npos)
            return std::nullopt;
        rest.remove_prefix(dot + 1);
    }
}

namespace {

// Reads dns.json as it streams by: no document is built, only the map.
class BootstrapReader final : public JsonReader {
public:
    BootstrapReader()
        : JsonReader({})
    {
    }

    RdapBootstrap bootstrap()
    {
        if (!servicesRead_)
            throw RdapFormatError("в списке служб RDAP нет раздела services");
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
            labels_.clear();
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
                bootstrap_.publication = std::move(value.text);
            break;
        case Part::Services: notAService();
        case Part::Service:
            if (index < 2)
                notAService();
            break;
        case Part::Labels:
            if (value.isString)
                labels_.push_back(std::move(value.text));
            break;
        case Part::Urls:
            if (value.isString && !base_ && startsWithIgnoringCase(value.text, "https://"))
                base_ = std::move(value.text);
            break;
        default: break;
        }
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

    // The service's extensions, when it has an HTTPS base: RDAP is asked over HTTPS only.
    void addService()
    {
        if (!base_)
            return;
        if (base_->back() != '/')
            *base_ += '/';
        for (const std::string& label : labels_) {
            std::string extension = toAsciiLower(label);
            if (!extension.empty() && extension.back() == '.')
                extension.pop_back();
            bootstrap_.services.emplace(std::move(extension), *base_);
        }
    }

    std::vector<Part> open_;
    std::string key_;
    bool servicesRead_ = false;
    std::vector<std::string> labels_;
    std::optional<std::string> base_;
    RdapBootstrap bootstrap_;
};

} // namespace

RdapBootstrap parseRdapBootstrap(std::string_view text)
{
    BootstrapReader reader;
    reader.read(text);
    return reader.bootstrap();
}

} // namespace setezor::gateway
