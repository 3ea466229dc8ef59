#pragma once

#include <string>
#include <string_view>

namespace setezor {

// How deep the kept elements may nest; deeper ones are dropped, their text kept.
inline constexpr int maxResultNesting = 8;
// Lines longer than this are broken (whois lines are a hundred bytes or so).
inline constexpr std::size_t maxResultLineBytes = 2048;

// The result as the view may show it: a small, safe subset of HTML made from
// whatever the service sent (UTF-8), read by a real HTML parser, in one <pre>
// block of its own since all of it is the service's preformatted block. Kept
// inside: text (entities decoded, then escaped again), <br>, <a href> with an
// http, https or mailto address, and <b> <i> <u> <em> <strong> <font color>
// without any other attribute. Every other element, <pre> included, is
// dropped and its text kept, but for scripts and style sheets, whose text is
// dropped too. Nothing in the subset can make the view load anything, and
// no line is longer than about maxResultLineBytes.
// Empty for an empty result.
std::string safeResultHtml(std::string_view html);

} // namespace setezor
