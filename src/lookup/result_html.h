#pragma once

#include <string>
#include <string_view>

namespace setezor {

// How deep the kept elements may nest, and how many there may be (whois
// answers have a handful of links); the others are dropped, their text kept.
inline constexpr int maxResultNesting = 8;
inline constexpr std::size_t maxResultElements = 2000;
// Lines longer than this are broken (whois lines are a hundred bytes or so);
// a tab counts as the width it takes (a tab stop is 80 pixels, some 16 letters).
inline constexpr std::size_t maxResultLineBytes = 2048;
inline constexpr std::size_t tabColumns = 16;
// Lines shown at most (whois answers have a few hundred): laying out a line
// takes about ten microseconds, and more would freeze the window.
inline constexpr std::size_t maxResultLines = 10000;

struct SafeResult {
    std::string html;
    std::size_t lines = 0; // in the whole result
    bool cut = false;      // only the first maxResultLines are in `html`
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
// maxResultLines lines (a line feed and a <br> each end one) and at most
// maxResultElements kept elements.
// Empty for an empty result.
SafeResult safeResultHtml(std::string_view html);

} // namespace setezor
