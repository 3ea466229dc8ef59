// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/numbers/holder_summary.h"

#include "gateway/page/answer_page.h"
#include "text/ascii.h"
#include "text/code_pages.h"
#include "text/line_wrap.h"

#include <algorithm>

namespace setezor::gateway {

namespace {

// A registry writes what it likes into a record: each value of the summary
// is cut to what a line shows, in characters.
constexpr std::size_t maxNameCharacters = 100;
constexpr std::size_t maxHolderCharacters = 200;
constexpr std::size_t maxCountryCharacters = 40;
constexpr std::size_t maxAddressCharacters = 254; // the longest mail address there is (RFC 5321)

// The summary's labels, the values after them in one column, each line
// broken past the view's measure: a value's words under its column, an
// address whole on the next line.
class Lines {
public:
    explicit Lines(std::size_t labelWidth)
        : indent_(labelWidth + 1)
    {
    }
    void add(std::string_view label, const std::string& value)
    {
        start(label);
        pieces_.push_back({wrapLinesUnder(value, viewColumns, indent_)});
        endLine();
    }
    void start(std::string_view label)
    {
        pieces_.push_back({std::string(label) + std::string(indent_ - characterCount(label), ' ')});
        column_ = indent_;
    }
    // A piece kept whole, on a line of its own under the values' column
    // where it would run past the view.
    void addPiece(MarkedText piece)
    {
        if (column_ > indent_ && column_ + characterCount(piece.text) > viewColumns) {
            if (pieces_.back().text.ends_with(' '))
                pieces_.back().text.pop_back();
            if (piece.text.starts_with(' '))
                piece.text.erase(0, 1);
            pieces_.push_back({"\n" + std::string(indent_, ' ')});
            column_ = indent_;
        }
        column_ += characterCount(piece.text);
        pieces_.push_back(std::move(piece));
    }
    // What stays on the line of the piece before it (the comma after an address).
    void addJoined(std::string text)
    {
        column_ += characterCount(text);
        pieces_.push_back({std::move(text)});
    }
    void endLine()
    {
        pieces_.push_back({"\n"});
        column_ = 0;
    }
    std::vector<MarkedText> done()
    {
        // The page puts the last line's end.
        if (!pieces_.empty() && pieces_.back().text == "\n")
            pieces_.pop_back();
        return std::move(pieces_);
    }

private:
    std::size_t indent_;
    std::size_t column_ = 0;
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
            lines.addJoined(", ");
        const std::string address = clipToCharacters(network->abuse[at], maxAddressCharacters);
        lines.addPiece({address, false, "mailto:" + address});
    }
    if (!whose.empty())
        lines.addPiece({" (" + whose + " указывает)"});
    lines.endLine();
    return lines.done();
}

} // namespace setezor::gateway
