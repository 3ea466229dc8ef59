/*
 * Builds the gateway's HTML pages as a list of parts, markup to copy as it is and text to escape,
 * and hands them out piece by piece. Text is kept unescaped and turned into its page form while
 * being read, so a long answer needs no second, escaped copy. The page's size is summed as parts
 * are added, by the same rule that reading uses, so the two must stay in step. A cursor remembers
 * the part, the byte and how much of a replacement has been written, which lets a read stop
 * anywhere.
 */
#include "answer_page.h"

#include "text/html_escape.h"

#include <algorithm>
#include <cstring>

namespace setezor::gateway {

namespace {

constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

// What the text at `at` becomes in the page, and how many of its bytes that
// takes: HTML's special characters become entities; a line end (CR LF) a line
// feed; other control characters (C0 but tab and line feed, DEL, and C1, in
// UTF-8 "\xC2\x80" to "\xC2\x9F") become U+FFFD.
struct Shown {
    // May point into the text being shown, so that text must stay alive and unchanged while this
    // is in use.
    std::string_view form;
    std::size_t consumed = 1;
};

Shown shownAt(const std::string& text, std::size_t at)
{
    // A reference, not a copy: the views returned below point at this byte in `text` and would
    // dangle if they pointed at a local.
    const char& c = text[at];
    const auto byte = static_cast<unsigned char>(c);
    const bool next = at + 1 < text.size();
    if (const std::string_view entity = htmlEntity(c, true); !entity.empty())
        return {entity};
    switch (c) {
    // The CR of a CR LF yields nothing and the LF is shown on the next call; a lone CR is treated
    // as a control character.
    case '\r': return next && text[at + 1] == '\n' ? Shown{"", 1} : Shown{replacementCharacter};
    case '\t':
    case '\n': return {{&c, 1}};
    default: break;
    }
    if (byte < 0x20 || byte == 0x7F)
        return {replacementCharacter};
    // C2 85 is consumed whole as one control character, while C2 A9 (©) falls through and is
    // passed on one byte at a time.
    if (byte == 0xC2 && next && static_cast<unsigned char>(text[at + 1]) < 0xA0
        && static_cast<unsigned char>(text[at + 1]) >= 0x80)
        return {replacementCharacter, 2};
    return {{&c, 1}};
}

std::size_t shownSize(const std::string& text)
{
    std::size_t size = 0;
    for (std::size_t at = 0; at < text.size();) {
        const Shown shown = shownAt(text, at);
        size += shown.form.size();
        at += shown.consumed;
    }
    return size;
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
    // The size is taken before the move, which may leave `markup` empty.
    size_ += markup.size();
    parts_.push_back({std::move(markup), false});
}

void HtmlPage::addText(std::string text)
{
    size_ += shownSize(text);
    parts_.push_back({std::move(text), true});
}

// Fills `out` up to `room` and carries on from there at the next call. A result below `room` means
// that the page has ended.
std::size_t HtmlPage::read(char* out, std::size_t room)
{
    std::size_t written = 0;
    while (written < room && part_ < parts_.size()) {
        const Part& part = parts_[part_];
        // Tested before any byte is looked at, so empty parts, such as an empty note, are passed
        // over.
        if (byte_ == part.bytes.size()) {
            ++part_;
            byte_ = 0;
            continue;
        }
        if (!part.escaped) {
            const std::size_t n = std::min(room - written, part.bytes.size() - byte_);
            std::memcpy(out + written, part.bytes.data() + byte_, n);
            written += n;
            byte_ += n;
            continue;
        }
        const Shown shown = shownAt(part.bytes, byte_);
        // A replacement may be cut by the end of the room: with one byte left, U+FFFD gives its
        // first byte now and the other two at the next call.
        const std::size_t n = std::min(room - written, shown.form.size() - entityDone_);
        std::memcpy(out + written, shown.form.data() + entityDone_, n);
        written += n;
        entityDone_ += n;
        // Also true at once for an empty form, so the CR of a line end is stepped over without
        // writing anything.
        if (entityDone_ == shown.form.size()) {
            entityDone_ = 0;
            byte_ += shown.consumed;
        }
    }
    return written;
}

std::string HtmlPage::str() const
{
    // A separate reader starts at the beginning, so the result is the full page however far this
    // one has been read, and its cursor stays put.
    HtmlPage reader;
    reader.parts_ = parts_;
    std::string page(size_, '\0');
    page.resize(reader.read(page.data(), page.size()));
    return page;
}

HtmlPage answerPage(std::string firstLine, std::vector<AnswerSection> sections, std::string note)
{
    return pageAround([&](HtmlPage& page) {
        if (!firstLine.empty())
            page.addText(std::move(firstLine) + "\n\n");
        for (AnswerSection& section : sections) {
            page.addText("% Ответ " + section.source + ":\n");
            // Must be worked out before the text is moved away. It decides whether one or two line
            // feeds are needed to leave an empty line after the answer.
            const bool endsLine = section.text.empty() || section.text.back() == '\n';
            page.addText(std::move(section.text));
            page.addMarkup(endsLine ? "\n" : "\n\n");
        }
        page.addText(std::move(note));
    });
}

HtmlPage messagePage(std::string message)
{
    return pageAround([&](HtmlPage& page) { page.addText(std::move(message)); });
}

} // namespace setezor::gateway
