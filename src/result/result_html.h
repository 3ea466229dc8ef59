// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace setezor {

// How deep the kept elements may nest, and how many there may be (whois
// answers have a handful of links); the others are dropped, their text kept.
inline constexpr int maxResultNesting = 8;
inline constexpr std::size_t maxResultElements = 2000;
// Lines longer than this are broken (whois lines are a hundred bytes or so).
inline constexpr std::size_t maxResultLineBytes = 512;
// Tabs become spaces up to the next stop every eight columns, as a terminal
// shows whois text: laid out as tabs, a megabyte of them held the window for
// 0.7 s on every resize.
inline constexpr std::size_t tabStop = 8;
// Marks that combine with one letter (accents stacked on it) kept at most;
// the rest of such a run is shown as one U+FFFD. Shaping long runs of them
// is what makes a line slow to lay out, and no language stacks more.
inline constexpr std::size_t maxMarksPerLetter = 3;
// Lines shown at most (whois answers have a few hundred): laying out a line
// takes about ten microseconds, and more would freeze the window.
inline constexpr std::size_t maxResultLines = 10000;
// Text shown at most, after tabs became spaces.
inline constexpr std::size_t maxResultTextBytes = 1024 * 1024;

struct SafeResult {
    std::string html;
    std::size_t lines = 0;      // in the whole result
    std::size_t shownLines = 0; // in `html`
    bool cut = false;           // some lines are not in `html`
};

// The result as the view may show it: a small, safe subset of HTML made from
// whatever the service sent (UTF-8), read by a real HTML parser, in one <pre>
// block of its own since all of it is the service's preformatted block. Kept
// inside: text (entities decoded, then escaped again), <br>, <a href> with an
// http, https or mailto address, and <b> <i> <u> <em> <strong> <font color>
// without any other attribute. Every other element, <pre> included, is
// dropped and its text kept, but for scripts and style sheets, whose text is
// dropped too. Nothing in the subset can make the view load anything, no
// line is longer than about maxResultLineBytes, there are at most
// maxResultLines lines (a line feed and a <br> each end one) and
// maxResultTextBytes of text, and at most maxResultElements kept elements.
// Empty for an empty result.
SafeResult safeResultHtml(std::string_view html);

// Counts a result's lines from its bytes, fed in pieces of any size, without
// parsing it: a line feed or a <br> tag ends a line, and so does a line's
// reaching maxResultLineBytes outside tags; a last line with text counts.
// For a result too large to be parsed whole; the count of an ordinary
// result's lines is the one safeResultHtml gives.
class ResultLineTally {
public:
    void feed(std::string_view bytes);
    std::size_t lines() const { return ended_ + (lineBytes_ > 0 ? 1 : 0); }

private:
    void endLine();

    std::size_t ended_ = 0;
    std::size_t lineBytes_ = 0;
    bool inTag_ = false;
    bool tagNameRead_ = false;
    std::string tagName_; // its first letters, enough to tell a <br>
};

} // namespace setezor
