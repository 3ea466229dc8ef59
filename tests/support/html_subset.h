// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "result/result_html.h"
#include "text/ascii.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace setezor::testing {

// True when `html` is made only of what the result view may be given: escaped
// text, and well-nested <pre> (never inside another), <br>, <b> <i> <u> <em>
// <strong>, <a href> to http, https or mailto, <font color>, at most
// maxResultNesting deep inside the block.
inline bool isWithinResultSubset(std::string_view html)
{
    const auto quotedValueEnd = [&](std::string_view from) {
        const std::size_t end = from.find('"');
        if (end == std::string_view::npos || from.substr(end, 2) != "\">")
            return std::string_view::npos;
        for (const char c : from.substr(0, end))
            if (c == '<' || c == '>' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                return std::string_view::npos;
        return end;
    };
    std::vector<std::string> open;
    while (!html.empty()) {
        if (html.front() == '>')
            return false;
        if (html.front() != '<') {
            html.remove_prefix(1);
            continue;
        }
        // The element opened: a view of its name in the text read.
        std::string_view name;
        if (html.starts_with("<a href=\"")) {
            html.remove_prefix(9);
            const std::size_t end = quotedValueEnd(html);
            if (end == std::string_view::npos)
                return false;
            const std::string href = toAsciiLower(html.substr(0, std::min(end, std::size_t{8})));
            if (!(href.starts_with("http://") || href.starts_with("https://") || href.starts_with("mailto:")))
                return false;
            name = "a";
            html.remove_prefix(end + 2);
        } else if (html.starts_with("<font color=\"")) {
            html.remove_prefix(13);
            const std::size_t end = quotedValueEnd(html);
            if (end == std::string_view::npos)
                return false;
            for (const char c : html.substr(0, end))
                if (!std::isalnum(static_cast<unsigned char>(c)) && c != '#')
                    return false;
            html.remove_prefix(end + 2);
            name = "font";
        } else {
            const std::size_t end = html.find('>');
            if (end == std::string_view::npos)
                return false;
            const std::string_view tag = html.substr(1, end - 1);
            html.remove_prefix(end + 1);
            if (tag == "br")
                continue;
            if (tag.starts_with('/')) {
                if (open.empty() || open.back() != tag.substr(1))
                    return false;
                open.pop_back();
                continue;
            }
            if (tag != "pre" && tag != "b" && tag != "i" && tag != "u" && tag != "em" && tag != "strong")
                return false;
            name = tag;
        }
        for (const std::string& outer : open)
            if (name == "pre" && outer == "pre")
                return false;
        open.emplace_back(name);
        if (open.size() > static_cast<std::size_t>(maxResultNesting) + 1)
            return false;
    }
    return open.empty();
}

} // namespace setezor::testing
