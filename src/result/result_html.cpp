// SPDX-License-Identifier: GPL-3.0-or-later
#include "result_html.h"

#include "text/ascii.h"
#include "text/code_pages.h"
#include "text/html_escape.h"

#include <libxml/HTMLparser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <vector>

namespace setezor {

namespace {

constexpr std::string_view inlineElements[] = {"b", "i", "u", "em", "strong"};

void appendEscaped(std::string& out, std::string_view text, bool inAttribute)
{
    for (const char c : text) {
        const std::string_view entity = htmlEntity(c, inAttribute);
        if (entity.empty())
            out += c;
        else
            out += entity;
    }
}

std::string_view view(const xmlChar* text)
{
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

std::optional<std::string_view> attribute(const xmlChar** attributes, std::string_view name)
{
    for (int i = 0; attributes && attributes[i]; i += 2)
        if (equalIgnoringCase(view(attributes[i]), name) && attributes[i + 1])
            return trimSpaces(view(attributes[i + 1]));
    return std::nullopt;
}

bool isSafeLink(std::string_view href)
{
    return !hasControlBytes(href)
        && (startsWithIgnoringCase(href, "http://") || startsWithIgnoringCase(href, "https://")
            || startsWithIgnoringCase(href, "mailto:"));
}

// "#rgb", "#rrggbb" or a colour name.
bool isSafeColour(std::string_view colour)
{
    const auto all = [](std::string_view text, int (*test)(int)) {
        for (const char c : text)
            if (!test(static_cast<unsigned char>(c)))
                return false;
        return true;
    };
    if (colour.starts_with('#'))
        return (colour.size() == 4 || colour.size() == 7) && all(colour.substr(1), std::isxdigit);
    return !colour.empty() && colour.size() <= 20 && all(colour, std::isalpha);
}

// The blocks of marks that stack on the letter before them: diacritics
// (general, extended, supplement, for symbols, half marks), Cyrillic's,
// Hebrew points and Arabic vowel marks.
bool isCombiningMark(char32_t point)
{
    constexpr std::pair<char32_t, char32_t> blocks[] = {
        {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A}, {0x064B, 0x065F},
        {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x20D0, 0x20FF}, {0xFE20, 0xFE2F},
    };
    return std::any_of(std::begin(blocks), std::end(blocks),
                       [point](const auto& block) { return point >= block.first && point <= block.second; });
}

// Fed by the parser's events; writes the kept subset as it goes.
class SubsetWriter {
public:
    void start(std::string_view name, const xmlChar** attributes)
    {
        if (name == "br") {
            if (!full())
                out_ += "<br>";
            endLine();
            return;
        }
        std::string tag = openingTag(name, attributes);
        if (tag.empty())
            return;
        const bool kept = open_.size() < static_cast<std::size_t>(maxResultNesting) && keptElements_ < maxResultElements
            && !full();
        if (kept) {
            out_ += tag;
            ++keptElements_;
        }
        open_.push_back({std::string(name), kept});
    }

    void end(std::string_view name)
    {
        if (open_.empty() || open_.back().name != name)
            return;
        closeLast();
    }

    // A line is laid out in one piece: one of a megabyte would freeze the
    // window, so long lines are broken, before a plain letter where one comes
    // (not between a letter and the marks that combine with it).
    void text(std::string_view text)
    {
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t start = at;
            const char32_t point = nextCodePoint(text, at);
            const std::string_view character = text.substr(start, at - start);
            if (character == "\n") {
                show(character);
                endLine();
                continue;
            }
            if (isCombiningMark(point)) {
                if (++marksInRow_ <= maxMarksPerLetter)
                    show(character);
                else if (marksInRow_ == maxMarksPerLetter + 1)
                    show("\uFFFD");
                continue;
            }
            marksInRow_ = 0;
            const bool plain = point < 0x80;
            if ((lineBytes_ >= maxResultLineBytes && plain) || lineBytes_ >= 2 * maxResultLineBytes) {
                show("\n");
                endLine();
            }
            if (character == "\t")
                show(std::string(tabStop - lineColumns_ % tabStop, ' '));
            else
                show(character);
        }
    }

    SafeResult finish()
    {
        while (!open_.empty())
            closeLast();
        const std::size_t lines = endedLines_ + (lineBytes_ > 0 ? 1 : 0);
        const std::size_t shownLines = shownLines_.value_or(lines);
        return {std::move(out_), lines, shownLines, shownLines < lines};
    }

private:
    struct Element {
        std::string name;
        bool kept;
    };

    // The element's tag as kept, or nothing when it is not in the subset.
    static std::string openingTag(std::string_view name, const xmlChar** attributes)
    {
        std::string tag;
        if (std::find(std::begin(inlineElements), std::end(inlineElements), name) != std::end(inlineElements)) {
            tag.append("<").append(name).append(">");
        } else if (name == "a") {
            if (const auto href = attribute(attributes, "href"); href && isSafeLink(*href)) {
                tag = "<a href=\"";
                appendEscaped(tag, *href, true);
                tag += "\">";
            }
        } else if (name == "font") {
            if (const auto colour = attribute(attributes, "color"); colour && isSafeColour(*colour))
                tag.append("<font color=\"").append(*colour).append("\">");
        }
        return tag;
    }

    // Once the lines or the text to be shown are out, the rest is only counted.
    bool full() const { return shownLines_.has_value(); }

    // Text of the line being written; a tab's spaces take one column each,
    // a character of several bytes one.
    void show(std::string_view text)
    {
        for (const char c : text)
            lineColumns_ += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        lineBytes_ += text.size();
        if (full())
            return;
        shownTextBytes_ += text.size();
        appendEscaped(out_, text, false);
    }

    void endLine()
    {
        ++endedLines_;
        lineBytes_ = 0;
        lineColumns_ = 0;
        marksInRow_ = 0;
        if (!full() && (endedLines_ >= maxResultLines || shownTextBytes_ >= maxResultTextBytes))
            shownLines_ = endedLines_;
    }

    void closeLast()
    {
        const Element& last = open_.back();
        if (last.kept)
            out_ += "</" + last.name + ">";
        open_.pop_back();
    }

    std::string out_;
    std::vector<Element> open_;
    std::size_t lineBytes_ = 0;
    std::size_t lineColumns_ = 0;
    std::size_t marksInRow_ = 0;
    std::size_t endedLines_ = 0;
    std::size_t shownTextBytes_ = 0;
    std::optional<std::size_t> shownLines_; // set once the rest is only counted
    std::size_t keptElements_ = 0;
};

SubsetWriter& writerOf(void* context)
{
    return *static_cast<SubsetWriter*>(context);
}

xmlSAXHandler subsetEvents()
{
    xmlSAXHandler events{};
    events.startElement = [](void* context, const xmlChar* name, const xmlChar** attributes) {
        writerOf(context).start(view(name), attributes);
    };
    events.endElement = [](void* context, const xmlChar* name) { writerOf(context).end(view(name)); };
    const auto text = [](void* context, const xmlChar* characters, int length) {
        writerOf(context).text(std::string_view(reinterpret_cast<const char*>(characters), static_cast<std::size_t>(length)));
    };
    events.characters = text;
    events.ignorableWhitespace = text;
    // Scripts and style sheets arrive here: their text is no result.
    events.cdataBlock = [](void*, const xmlChar*, int) {};
    // Malformed HTML is the normal case, not worth a word on the terminal.
    events.initialized = XML_SAX2_MAGIC;
    events.serror = [](void*, xmlErrorPtr) {};
    return events;
}

} // namespace

SafeResult safeResultHtml(std::string_view html)
{
    constexpr std::size_t pieceSize = 64 * 1024;
    if (html.empty())
        return {};
    SubsetWriter writer;
    xmlSAXHandler events = subsetEvents();
    const std::unique_ptr<xmlParserCtxt, decltype(&htmlFreeParserCtxt)> parser(
        htmlCreatePushParserCtxt(&events, &writer, nullptr, 0, nullptr, XML_CHAR_ENCODING_UTF8), htmlFreeParserCtxt);
    if (!parser)
        throw std::bad_alloc();
    htmlCtxtUseOptions(parser.get(),
                       HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | XML_PARSE_HUGE);
    do {
        const std::string_view piece = html.substr(0, pieceSize);
        html.remove_prefix(piece.size());
        htmlParseChunk(parser.get(), piece.data(), static_cast<int>(piece.size()), html.empty());
    } while (!html.empty());
    // All of it came from one preformatted block: it is shown as one, whatever
    // the parser made of the <pre> tags inside (it ends a <pre> at a table).
    SafeResult result = writer.finish();
    result.html.insert(0, "<pre>");
    result.html += "</pre>";
    return result;
}

void ResultLineTally::feed(std::string_view bytes)
{
    for (const char c : bytes) {
        if (inTag_) {
            const bool nameEnds = c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\n' || c == '\r';
            if (nameEnds && !tagNameRead_ && equalIgnoringCase(tagName_, "br"))
                endLine();
            tagNameRead_ = tagNameRead_ || nameEnds;
            if (!tagNameRead_ && tagName_.size() < 3)
                tagName_ += c;
            inTag_ = c != '>';
            continue;
        }
        if (c == '<') {
            inTag_ = true;
            tagNameRead_ = false;
            tagName_.clear();
        } else if (c == '\n' || ++lineBytes_ >= maxResultLineBytes) {
            endLine();
        }
    }
}

void ResultLineTally::endLine()
{
    ++ended_;
    lineBytes_ = 0;
}

} // namespace setezor
