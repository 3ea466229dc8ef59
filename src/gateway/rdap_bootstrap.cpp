// SPDX-License-Identifier: GPL-3.0-or-later
#include "rdap_bootstrap.h"

#include "rdap_json.h"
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
    struct Open {
        Part part;
        bool array;
        std::size_t items = 0;
    };

    [[noreturn]] static void notAService()
    {
        throw RdapFormatError("в списке служб RDAP запись не вида [[зоны], [адреса]]");
    }

    // Counts an item of the array open at the top; true for the first item of the document.
    std::size_t nextIndex()
    {
        return open_.empty() ? 0 : open_.back().items++;
    }

    Part partOf(bool array, std::size_t index) const
    {
        if (open_.empty())
            return array ? Part::Other : Part::Document;
        switch (open_.back().part) {
        case Part::Document: return key_ == "services" && array ? Part::Services : Part::Other;
        case Part::Services:
            if (!array)
                notAService();
            return Part::Service;
        case Part::Service:
            if (index == 0) return array ? Part::Labels : (notAService(), Part::Other);
            if (index == 1) return array ? Part::Urls : (notAService(), Part::Other);
            return Part::Other;
        default: return Part::Other;
        }
    }

    void onKey(std::string name) override { key_ = std::move(name); }

    void onOpen(bool array) override
    {
        const std::size_t index = nextIndex();
        const Part part = partOf(array, index);
        if (part == Part::Services)
            servicesRead_ = true;
        if (part == Part::Service) {
            labels_.clear();
            base_.reset();
        }
        open_.push_back({part, array});
    }

    void onValue(JsonScalar value) override
    {
        const std::size_t index = nextIndex();
        if (open_.empty())
            return;
        const bool isString = value.isString;
        std::string& text = value.text;
        switch (open_.back().part) {
        case Part::Document:
            if (key_ == "publication" && isString)
                bootstrap_.publication = std::move(text);
            break;
        case Part::Services: notAService();
        case Part::Service:
            if (index < 2)
                notAService();
            break;
        case Part::Labels:
            if (isString)
                labels_.push_back(std::move(text));
            break;
        case Part::Urls:
            if (isString && !base_ && startsWithIgnoringCase(text, "https://"))
                base_ = std::move(text);
            break;
        default: break;
        }
    }

    void onClose() override
    {
        const Open closed = open_.back();
        open_.pop_back();
        if (closed.part == Part::Service) {
            if (closed.items < 2)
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

    std::vector<Open> open_;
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
