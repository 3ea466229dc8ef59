#include "result_html.h"

#include "text/ascii.h"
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
        for (std::size_t at = 0; at < text.size(); ++at) {
            const auto byte = static_cast<unsigned char>(text[at]);
            const bool characterStart = (byte & 0xC0) != 0x80;
            if ((lineBytes_ >= maxResultLineBytes && byte < 0x80)
                || (lineBytes_ >= 2 * maxResultLineBytes && characterStart)) {
                if (!full())
                    out_ += '\n';
                endLine();
            }
            if (!full())
                appendEscaped(out_, text.substr(at, 1), false);
            if (byte == '\n') {
                endLine();
                continue;
            }
            lineBytes_ += byte == '\t' ? tabColumns : 1;
        }
    }

    SafeResult finish()
    {
        while (!open_.empty())
            closeLast();
        const std::size_t lines = endedLines_ + (lineBytes_ > 0 ? 1 : 0);
        return {std::move(out_), lines, lines > maxResultLines};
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

    // Once the lines to be shown are out, the rest is only counted.
    bool full() const { return endedLines_ >= maxResultLines; }

    void endLine()
    {
        ++endedLines_;
        lineBytes_ = 0;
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
    std::size_t endedLines_ = 0;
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

} // namespace setezor
