/*
 * Cuts a page from its first "<pre>" to the last "</pre>" after it, tags included and in any
 * letter case. Both searches hop from one '<' to the next and compare the tag there. The result is
 * a view into the caller's text and must not outlive it.
 */
#include "pre_block.h"

#include "ascii.h"

#include <cstring>

namespace setezor {

namespace {

constexpr std::string_view openTag = "<pre>";
constexpr std::string_view closeTag = "</pre>";

bool tagAt(std::string_view text, std::size_t pos, std::string_view tag)
{
    // Callers pass a position inside the text, so the subtraction cannot wrap.
    return text.size() - pos >= tag.size() && equalIgnoringCase(text.substr(pos, tag.size()), tag);
}

std::size_t firstOpenTag(std::string_view text)
{
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, '<', end - p))); ++p)
        if (tagAt(text, p - begin, openTag))
            return p - begin;
    return std::string_view::npos;
}

// The last "</pre>" that begins at or after `from`.
std::size_t lastCloseTag(std::string_view text, std::size_t from)
{
    const char* const begin = text.data();
    for (const char* end = begin + text.size(); end > begin + from;) {
        const auto* p = static_cast<const char*>(memrchr(begin + from, '<', end - (begin + from)));
        if (!p)
            break;
        if (tagAt(text, p - begin, closeTag))
            return p - begin;
        // Excludes the rejected '<', so each round searches a shorter stretch.
        end = p;
    }
    return std::string_view::npos;
}

} // namespace

std::string_view extractPreBlock(std::string_view text)
{
    if (text.empty())
        return {};
    const std::size_t open = firstOpenTag(text);
    if (open == std::string_view::npos)
        return {};
    // In "a<pre>x</pre>b</pre>c" the block opens at 1 and the last close tag is at 14, so 14 + 6 -
    // 1 = 19 characters are returned.
    const std::size_t close = lastCloseTag(text, open + openTag.size());
    if (close == std::string_view::npos)
        return {};
    return text.substr(open, close + closeTag.size() - open);
}

} // namespace setezor
