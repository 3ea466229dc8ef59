// SPDX-License-Identifier: GPL-3.0-or-later
#include "line_wrap.h"

#include "code_pages.h"

#include <algorithm>

namespace setezor {

namespace {

void addWrappedLine(std::string& out, std::string_view line, std::size_t columns)
{
    for (;;) {
        // Walk `columns` characters, noting the last space among them.
        std::size_t pos = 0;
        std::size_t count = 0;
        std::size_t lastSpace = std::string_view::npos;
        while (pos < line.size() && count < columns) {
            if (line[pos] == ' ')
                lastSpace = pos;
            nextCodePoint(line, pos);
            ++count;
        }
        if (pos == line.size()) {
            out += line;
            return;
        }
        if (line[pos] == ' ') // a space just past the limit breaks there
            lastSpace = pos;
        const std::size_t cut = lastSpace != std::string_view::npos && lastSpace > 0 ? lastSpace : pos;
        out.append(line.substr(0, cut)).append("\n");
        line.remove_prefix(line[cut] == ' ' ? cut + 1 : cut);
    }
}

} // namespace

std::string wrapLines(std::string_view text, std::size_t columns)
{
    std::string out;
    out.reserve(text.size() + text.size() / columns);
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        addWrappedLine(out, text.substr(start, end - start), columns);
        if (end == text.size())
            break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

std::string wrapLinesUnder(std::string_view text, std::size_t columns, std::size_t indent)
{
    constexpr std::size_t leastRoom = 20;
    std::string wrapped = wrapLines(text, columns > indent + leastRoom ? columns - indent : leastRoom);
    const std::string margin(indent, ' ');
    for (std::size_t at = 0; (at = wrapped.find('\n', at)) != std::string::npos; at += margin.size() + 1)
        wrapped.insert(at + 1, margin);
    return wrapped;
}

} // namespace setezor
