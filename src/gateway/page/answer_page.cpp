// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/page/answer_page.h"

#include "text/html_escape.h"
#include "text/line_wrap.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace setezor::gateway {

namespace {

constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

// What the text at `at` becomes in the page, and how many of its bytes that
// takes: HTML's special characters become entities; a line end (CR LF) a line
// feed; other control characters (C0 but tab and line feed, DEL, C1, in
// UTF-8 "\xC2\x80" to "\xC2\x9F", and the reordering controls) become U+FFFD.
struct Shown {
    std::string_view form;
    std::size_t consumed = 1;
};

// U+200E and U+200F (left-to-right and right-to-left marks), U+2028 and
// U+2029 (line and paragraph separators), U+202A to U+202E (embeddings and
// overrides) and U+2066 to U+2069 (isolates), all "\xE2..."; U+061C (Arabic
// letter mark) is "\xD8\x9C": each can reorder or break what the user reads
// after it. Returns how many bytes the control at the text's start takes, 0
// for none.
std::size_t reorderingControlAt(std::string_view utf8)
{
    if (utf8.starts_with("\xD8\x9C"))
        return 2;
    if (utf8.size() < 3 || utf8[0] != '\xE2')
        return 0;
    const auto second = static_cast<unsigned char>(utf8[1]);
    const auto third = static_cast<unsigned char>(utf8[2]);
    const bool control = (second == 0x80 && (third == 0x8E || third == 0x8F || (third >= 0xA8 && third <= 0xAE)))
        || (second == 0x81 && third >= 0xA6 && third <= 0xA9);
    return control ? 3 : 0;
}

Shown shownAt(const std::string& text, std::size_t at)
{
    const char& c = text[at];
    const auto byte = static_cast<unsigned char>(c);
    const bool next = at + 1 < text.size();
    if (const std::string_view entity = htmlEntity(c, true); !entity.empty())
        return {entity};
    switch (c) {
    case '\r': return next && text[at + 1] == '\n' ? Shown{"", 1} : Shown{replacementCharacter};
    case '\t':
    case '\n': return {{&c, 1}};
    default: break;
    }
    if (byte < 0x20 || byte == 0x7F)
        return {replacementCharacter};
    if (byte == 0xC2 && next && static_cast<unsigned char>(text[at + 1]) < 0xA0
        && static_cast<unsigned char>(text[at + 1]) >= 0x80)
        return {replacementCharacter, 2};
    if (const std::size_t control = reorderingControlAt(std::string_view(text).substr(at, 3)))
        return {replacementCharacter, control};
    return {{&c, 1}};
}

// Whether a byte is always shown as itself: printable ASCII but HTML's
// special characters, tab, and every byte from 0x80 but the leads of the
// controls above. Runs of them are copied whole, which keeps a page's cost
// near that of copying the answers.
constexpr std::array<bool, 256> plainBytes = [] {
    std::array<bool, 256> plain{};
    for (int byte = 0x20; byte < 0x7F; ++byte)
        plain[byte] = byte != '&' && byte != '<' && byte != '>' && byte != '"';
    plain['\t'] = true;
    for (int byte = 0x80; byte <= 0xFF; ++byte)
        plain[byte] = byte != 0xC2 && byte != 0xD8 && byte != 0xE2;
    return plain;
}();

// How many bytes from `at` on are shown as themselves.
std::size_t plainRunAt(const std::string& text, std::size_t at)
{
    std::size_t end = at;
    while (end < text.size() && plainBytes[static_cast<unsigned char>(text[end])])
        ++end;
    return end - at;
}

std::size_t shownSize(const std::string& text)
{
    std::size_t size = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t plain = plainRunAt(text, at);
        size += plain;
        at += plain;
        if (at == text.size())
            break;
        const Shown shown = shownAt(text, at);
        size += shown.form.size();
        at += shown.consumed;
    }
    return size;
}

// The start of `text` that fits into `room` bytes of page: up to a line's
// end where one fits, else up to a character's start.
struct Prefix {
    std::size_t bytes = 0; // of the text
    std::size_t shown = 0; // of the page
};

Prefix fittingPrefix(const std::string& text, std::size_t room)
{
    Prefix fits;
    Prefix toLineEnd;
    while (fits.bytes < text.size()) {
        const std::size_t plain = std::min(plainRunAt(text, fits.bytes), room - fits.shown);
        fits.bytes += plain;
        fits.shown += plain;
        if (fits.bytes == text.size())
            break;
        const Shown shown = shownAt(text, fits.bytes);
        if (fits.shown + shown.form.size() > room)
            break;
        fits.shown += shown.form.size();
        fits.bytes += shown.consumed;
        if (text[fits.bytes - 1] == '\n')
            toLineEnd = fits;
    }
    if (fits.bytes < text.size() && toLineEnd.bytes != 0)
        return toLineEnd;
    // Back to a character's start: what is dropped is a lead byte's
    // continuation, each shown as itself.
    while (fits.bytes > 0 && fits.bytes < text.size() && (static_cast<unsigned char>(text[fits.bytes]) & 0xC0) == 0x80) {
        --fits.bytes;
        --fits.shown;
    }
    return fits;
}

std::string kilobytes(std::size_t bytes)
{
    return std::to_string((bytes + 1023) / 1024) + " КБ";
}

// The header of a section, as the page writes it.
std::string sectionHeader(const AnswerSection& section)
{
    return "% Ответ " + section.source + ":\n";
}

// Cuts the sections' texts to what `room` bytes of page hold, first come
// first kept, leaves out those with nothing kept, and says on note lines
// what was left out.
std::string fitSections(std::vector<AnswerSection>& sections, std::size_t room, std::size_t budget)
{
    std::string cuts;
    std::vector<AnswerSection> kept;
    for (AnswerSection& section : sections) {
        const Prefix fits = fittingPrefix(section.text, room);
        if (fits.bytes < section.text.size()) {
            cuts += (fits.bytes == 0 ? "% Ответ " + section.source + " не показан"
                                     : "% Ответ " + section.source + " сокращён, не показаны последние "
                                           + kilobytes(section.text.size() - fits.bytes))
                + ": страница поиска не больше " + kilobytes(budget) + ".\n";
            if (fits.bytes == 0)
                continue;
            section.text.resize(fits.bytes);
        }
        room -= fits.shown;
        kept.push_back(std::move(section));
    }
    sections = std::move(kept);
    return cuts;
}

HtmlPage pageAround(auto addBlock)
{
    HtmlPage page;
    page.addMarkup("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Whois</title></head>\n<body><pre>");
    addBlock(page);
    page.addMarkup("</pre></body></html>\n");
    return page;
}

} // namespace

void HtmlPage::addMarkup(std::string markup)
{
    size_ += markup.size();
    parts_.push_back({std::move(markup), false});
}

void HtmlPage::addText(std::string text)
{
    size_ += shownSize(text);
    parts_.push_back({std::move(text), true});
}

std::size_t HtmlPage::read(char* out, std::size_t room)
{
    std::size_t written = 0;
    while (written < room && part_ < parts_.size()) {
        const Part& part = parts_[part_];
        if (byte_ == part.bytes.size()) {
            ++part_;
            byte_ = 0;
            continue;
        }
        const std::size_t plain = part.escaped && entityDone_ == 0 ? plainRunAt(part.bytes, byte_) : 0;
        if (!part.escaped || plain > 0) {
            const std::size_t n = std::min(room - written, part.escaped ? plain : part.bytes.size() - byte_);
            std::memcpy(out + written, part.bytes.data() + byte_, n);
            written += n;
            byte_ += n;
            continue;
        }
        const Shown shown = shownAt(part.bytes, byte_);
        const std::size_t n = std::min(room - written, shown.form.size() - entityDone_);
        std::memcpy(out + written, shown.form.data() + entityDone_, n);
        written += n;
        entityDone_ += n;
        if (entityDone_ == shown.form.size()) {
            entityDone_ = 0;
            byte_ += shown.consumed;
        }
    }
    return written;
}

std::string HtmlPage::str() const
{
    HtmlPage reader;
    reader.parts_ = parts_;
    std::string page(size_, '\0');
    page.resize(reader.read(page.data(), page.size()));
    return page;
}

namespace {

// Each piece into the page: bold or a link as it is marked.
void addPieces(HtmlPage& page, const std::vector<MarkedText>& pieces)
{
    for (const MarkedText& piece : pieces) {
        if (piece.bold)
            page.addMarkup("<b>");
        if (!piece.link.empty()) {
            page.addMarkup("<a href=\"");
            page.addText(piece.link);
            page.addMarkup("\">");
        }
        page.addText(piece.text);
        if (!piece.link.empty())
            page.addMarkup("</a>");
        if (piece.bold)
            page.addMarkup("</b>");
    }
}

} // namespace

HtmlPage answerPage(std::vector<MarkedText> firstLines, std::vector<AnswerSection> sections, std::string note, std::size_t budget)
{
    // Room for the note of each cut, and for everything but the answers' texts.
    constexpr std::size_t cutNoteRoom = 1024;
    std::size_t others = 256 + shownSize(note);
    for (const MarkedText& piece : firstLines)
        others += shownSize(piece.text) + (piece.link.empty() ? 0 : shownSize(piece.link) + 15) + (piece.bold ? 7 : 0);
    for (const AnswerSection& section : sections)
        others += shownSize(sectionHeader(section)) + cutNoteRoom;
    note += fitSections(sections, budget > others ? budget - others : 0, budget);
    return pageAround([&](HtmlPage& page) {
        if (!plainTextOf(firstLines).empty()) {
            addPieces(page, firstLines);
            page.addText(sections.empty() && note.empty() ? "" : "\n\n");
        }
        for (AnswerSection& section : sections) {
            page.addText(sectionHeader(section));
            const bool endsLine = section.text.empty() || section.text.back() == '\n';
            page.addText(std::move(section.text));
            page.addMarkup(endsLine ? "\n" : "\n\n");
        }
        page.addText(std::move(note));
    });
}

HtmlPage markedPage(const std::vector<MarkedText>& pieces)
{
    return pageAround([&](HtmlPage& page) { addPieces(page, pieces); });
}

std::string markedBlock(const std::vector<MarkedText>& pieces)
{
    HtmlPage block;
    block.addMarkup("<pre>");
    addPieces(block, pieces);
    block.addMarkup("</pre>");
    return block.str();
}

std::string plainTextOf(const std::vector<MarkedText>& pieces)
{
    std::string text;
    for (const MarkedText& piece : pieces)
        text += piece.text;
    return text;
}

HtmlPage messagePage(std::string message)
{
    return pageAround([&](HtmlPage& page) { page.addText(wrapLines(message, viewColumns)); });
}

} // namespace setezor::gateway
