// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/numbers/holder_summary.h"

#include "text/ascii.h"
#include "text/code_pages.h"

#include <algorithm>

namespace setezor::gateway {

namespace {

// A registry writes what it likes into a record: each value of the summary
// is cut to what a line shows, in characters.
constexpr std::size_t maxNameCharacters = 100;
constexpr std::size_t maxHolderCharacters = 200;
constexpr std::size_t maxCountryCharacters = 40;
constexpr std::size_t maxAddressCharacters = 254; // the longest mail address there is (RFC 5321)

// The summary's labels, the values after them in one column.
class Lines {
public:
    explicit Lines(std::size_t labelWidth)
        : width_(labelWidth)
    {
    }
    void add(std::string_view label, std::string value)
    {
        start(label);
        pieces_.push_back({std::move(value) + "\n"});
    }
    void start(std::string_view label)
    {
        pieces_.push_back({std::string(label) + std::string(width_ + 1 - characterCount(label), ' ')});
    }
    void addPiece(MarkedText piece) { pieces_.push_back(std::move(piece)); }
    std::vector<MarkedText> done()
    {
        // The page puts the last line's end.
        if (!pieces_.empty() && pieces_.back().text.ends_with('\n'))
            pieces_.back().text.pop_back();
        return std::move(pieces_);
    }

private:
    std::size_t width_;
    std::vector<MarkedText> pieces_;
};

} // namespace

const NetworkRecord* summarisedRecord(const NumberSubject& subject, const std::vector<NetworkRecord>& records)
{
    const NetworkRecord* best = nullptr;
    for (const NetworkRecord& record : records)
        if (record.range.contains(subject) && (!best || record.range.within(best->range)))
            best = &record;
    return best;
}

std::vector<MarkedText> holderSummary(const NumberSubject& subject, const std::vector<NetworkRecord>& records,
                                      std::string_view silentServer)
{
    const bool asNumber = subject.kind == NumberKind::AsNumber;
    const std::string_view networkLabel = asNumber ? "Автономная система:" : "Сеть:";
    const std::string_view abuseLabel = "Куда жаловаться:";
    Lines lines(std::max(characterCount(networkLabel), characterCount(abuseLabel)));
    const NetworkRecord* network = summarisedRecord(subject, records);
    if (!network) {
        if (!silentServer.empty())
            return {{"Сведения у " + std::string(silentServer) + ": сервер не ответил"}};
        lines.add(networkLabel, "в ответах реестров не названа");
        return lines.done();
    }
    const std::string name = clipToCharacters(network->name, maxNameCharacters);
    lines.add(networkLabel, network->range.text() + (name.empty() ? "" : " (" + name + ")"));
    // With no organisation named, the network's own name is all there is of its holder.
    if (const std::string holder = network->holder.empty() ? name : clipToCharacters(network->holder, maxHolderCharacters);
        !holder.empty())
        lines.add("Владелец:", holder);
    if (!network->country.empty())
        lines.add("Страна:", clipToCharacters(network->country, maxCountryCharacters));
    const std::string& whose = network->namedBy;
    if (network->abuse.empty()) {
        lines.add(abuseLabel, (whose.empty() ? std::string("реестр") : whose) + " не называет адреса для жалоб");
        return lines.done();
    }
    lines.start(abuseLabel);
    for (std::size_t at = 0; at < network->abuse.size(); ++at) {
        if (at > 0)
            lines.addPiece({", "});
        const std::string address = clipToCharacters(network->abuse[at], maxAddressCharacters);
        lines.addPiece({address, false, "mailto:" + address});
    }
    lines.addPiece({whose.empty() ? "\n" : " (" + whose + " указывает)\n"});
    return lines.done();
}

} // namespace setezor::gateway
