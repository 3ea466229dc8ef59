// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/rdap/service_list.h"

#include "gateway/rdap/rdap_json.h"
#include "text/ascii.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace setezor::gateway {

namespace {

class ServiceListReader final : public JsonReader {
public:
    explicit ServiceListReader(ServiceListVisitor& visitor)
        : JsonReader({})
        , visitor_(visitor)
    {
    }

    std::string publication()
    {
        if (!servicesRead_)
            throw RdapFormatError("в списке служб RDAP нет раздела services");
        return std::move(publication_);
    }

private:
    // Where the reader stands: the document, the list of services, one
    // service [[entries], [URLs]], its entries, its URLs, or anything else.
    enum class Part { Document, Services, Service, Entries, Urls, Other };

    [[noreturn]] static void notAService() { throw RdapFormatError("в списке служб RDAP запись не вида [[зоны], [адреса]]"); }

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
            return index == 0 ? Part::Entries : index == 1 ? Part::Urls : Part::Other;
        default: return Part::Other;
        }
    }

    void onKey(std::string name) override { key_ = std::move(name); }

    void onOpen(bool array, std::size_t index) override
    {
        const Part part = partOf(array, index);
        servicesRead_ = servicesRead_ || part == Part::Services;
        if (part == Part::Service)
            base_.reset();
        open_.push_back(part);
    }

    void onValue(JsonScalar value, std::size_t index) override
    {
        if (open_.empty())
            return;
        switch (open_.back()) {
        case Part::Document:
            if (key_ == "publication" && value.isString)
                publication_ = std::move(value.text);
            break;
        case Part::Services: notAService();
        case Part::Service:
            if (index < 2)
                notAService();
            break;
        case Part::Entries:
            if (value.isString)
                visitor_.entry(value.text);
            break;
        case Part::Urls:
            if (value.isString && !base_ && startsWithIgnoringCase(value.text, "https://"))
                base_ = std::move(value.text);
            break;
        default: break;
        }
        visitor_.keepWithinBudget();
    }

    void onClose(std::size_t items) override
    {
        const Part closed = open_.back();
        open_.pop_back();
        if (closed != Part::Service)
            return;
        if (items < 2)
            notAService();
        if (base_ && base_->back() != '/')
            *base_ += '/';
        visitor_.service(std::move(base_));
        base_.reset();
    }

    ServiceListVisitor& visitor_;
    std::vector<Part> open_;
    std::string key_;
    std::string publication_;
    bool servicesRead_ = false;
    std::optional<std::string> base_;
};

} // namespace

std::string readServiceList(std::string_view json, ServiceListVisitor& visitor)
{
    ServiceListReader reader(visitor);
    reader.read(json);
    return reader.publication();
}

void requireRoomForAService(std::size_t held)
{
    constexpr std::size_t maxServices = std::numeric_limits<std::uint16_t>::max();
    if (held == maxServices)
        throw RdapFormatError("в списке служб RDAP больше " + std::to_string(maxServices) + " служб");
}

} // namespace setezor::gateway
