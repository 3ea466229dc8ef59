// SPDX-License-Identifier: GPL-3.0-or-later
#include "pre_block.h"

#include "tag_search.h"

namespace setezor {

std::string_view extractPreBlock(std::string_view text)
{
    constexpr std::string_view openTag = "<pre>";
    constexpr std::string_view closeTag = "</pre>";
    const std::size_t open = findFirstTag(text, openTag);
    if (open == std::string_view::npos)
        return {};
    const std::size_t close = findLastTag(text, closeTag, open + openTag.size());
    if (close == std::string_view::npos)
        return {};
    return text.substr(open, close + closeTag.size() - open);
}

} // namespace setezor
