// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/rdap/number_bootstrap.h"

#include "gateway/rdap/rdap_json.h"

#include <limits>

namespace setezor::gateway {

namespace {

constexpr std::size_t maxBlocks = 65'536;

} // namespace

std::optional<std::string> NumberBootstrap::serviceFor(std::string_view subject) const
{
    const auto value = numberValue(kind_, subject);
    if (!value)
        return std::nullopt;
    const NumberSubject asked{kind_, *value, {}};
    const Block* narrowest = nullptr;
    for (const Block& block : blocks_)
        if (block.range.contains(asked) && (!narrowest || block.range.within(narrowest->range)))
            narrowest = &block;
    return narrowest ? std::optional(services_[narrowest->service]) : std::nullopt;
}

// Keeps the blocks, each pointing at its service; a service without an
// HTTPS base takes its blocks with it.
class NumberBootstrapReader final : public ServiceListVisitor {
public:
    explicit NumberBootstrapReader(NumberKind kind)
        : bootstrap_(kind)
    {
    }

    NumberBootstrap bootstrap() { return std::move(bootstrap_); }

private:
    void entry(std::string_view entry) override
    {
        const auto range = numberRangeOf(bootstrap_.kind_, entry);
        if (!range)
            return;
        if (bootstrap_.blocks_.size() == maxBlocks)
            throw RdapFormatError("в списке служб RDAP больше " + std::to_string(maxBlocks) + " блоков");
        bootstrap_.blocks_.push_back({*range, static_cast<std::uint16_t>(bootstrap_.services_.size())});
    }

    void service(std::optional<std::string> base) override
    {
        if (!base) {
            bootstrap_.blocks_.resize(serviceBlocks_);
            return;
        }
        requireRoomForAService(bootstrap_.services_.size());
        bootstrap_.services_.push_back(std::move(*base));
        serviceBlocks_ = bootstrap_.blocks_.size();
    }

    std::size_t serviceBlocks_ = 0; // where the service being read began
    NumberBootstrap bootstrap_;
};

NumberBootstrap parseNumberBootstrap(NumberKind kind, std::string_view json)
{
    NumberBootstrapReader reader(kind);
    readServiceList(json, reader);
    return reader.bootstrap();
}

} // namespace setezor::gateway
