// SPDX-License-Identifier: GPL-3.0-or-later
#include "lookup/progress_lines.h"

#include "forms/progress_line.h"


namespace setezor {

std::optional<std::string> ProgressLines::read(std::string_view arrived)
{
    std::optional<std::string> newest;
    while (!ended_ && !arrived.empty()) {
        const std::size_t lineEnd = arrived.find('\n');
        line_.append(arrived.substr(0, lineEnd));
        arrived.remove_prefix(lineEnd == std::string_view::npos ? arrived.size() : lineEnd + 1);
        if (lineEnd == std::string_view::npos) {
            ended_ = line_.size() > longestProgressLine || !beginsProgressLine(line_);
            break;
        }
        const auto progress = progressIn(line_);
        line_.clear();
        if (!progress) {
            ended_ = true;
            break;
        }
        newest = progress;
    }
    if (ended_)
        std::string().swap(line_);
    return newest;
}

} // namespace setezor
