// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace setezor::gateway {

// One service's answer, as UTF-8, under a line naming the service:
// "сервера whois.example" or "службы RDAP https://…".
struct AnswerSection {
    std::string source;
    std::string text;
};

inline AnswerSection whoisSection(std::string server, std::string text)
{
    return {"сервера " + std::move(server), std::move(text)};
}

inline AnswerSection rdapSection(std::string url, std::string text)
{
    return {"службы RDAP " + std::move(url), std::move(text)};
}

// Text for a page's <pre> block, a piece of it bold where it is what the
// reader looks for (a zone's verdict).
struct MarkedText {
    MarkedText(std::string text, bool bold = false, std::string link = {})
        : text(std::move(text))
        , bold(bold)
        , link(std::move(link))
    {
    }

    std::string text;
    bool bold;
    std::string link; // a "mailto:" address the text opens, where it is one
};

// An HTML page (UTF-8) whose text is escaped as it is read out, so that a
// page of large answers never stands in memory twice: markup, and text
// whose "&", "<", ">" and '"' become entities, CR LF a line feed, and
// control characters other than tab and line feed U+FFFD, bidirectional
// controls and the line and paragraph separators included.
class HtmlPage {
public:
    void addMarkup(std::string markup);
    void addText(std::string text);

    std::size_t size() const { return size_; }
    // The next bytes of the page, at most `room` of them, into `out`; 0 at its end.
    std::size_t read(char* out, std::size_t room);
    // The whole page at once.
    std::string str() const;

private:
    struct Part {
        std::string bytes;
        bool escaped;
    };
    std::vector<Part> parts_;
    std::size_t size_ = 0;
    // Where reading stands: the part, the byte in it, and how much of that
    // byte's entity is already out.
    std::size_t part_ = 0;
    std::size_t byte_ = 0;
    std::size_t entityDone_ = 0;
};

// The answer to a form: its HTTP status and its page.
struct Page {
    int status = 200;
    HtmlPage html;
};

// The most a lookup's page may take as sent, so that neither the gateway
// nor the window holding it ever grows with what a registry sends.
constexpr std::size_t maxPageBytes = 4 * 1024 * 1024;

// The gateway's own lines (a zone's, a message's) are broken past this many
// characters: the result view of the window as it opens shows 77 of a
// page's characters across while its scroll bar shows, one kept for other
// fonts. Registries' answers keep their lines.
constexpr std::size_t viewColumns = 76;

// The page that carries a lookup's result in one <pre> block: `firstLines`
// when they hold any text, then each answer under a line naming its server, then
// `note` when not empty. Answers that would take the page past `budget`
// bytes are cut at a line's end, or left out, and the note says so.
HtmlPage answerPage(std::vector<MarkedText> firstLines, std::vector<AnswerSection> sections, std::string note,
                    std::size_t budget = maxPageBytes);

// The page whose <pre> block holds `pieces` (a check of several zones, at
// most a few lines a zone: no budget to keep).
HtmlPage markedPage(const std::vector<MarkedText>& pieces);
// The <pre> block alone, as markup: what a page shows while its lookup runs.
std::string markedBlock(const std::vector<MarkedText>& pieces);
// The pieces' text, without their marks.
std::string plainTextOf(const std::vector<MarkedText>& pieces);

// A short page whose <pre> block says `message`, each reason on a line of
// its own, its lines broken at viewColumns.
HtmlPage messagePage(std::string message);

} // namespace setezor::gateway
