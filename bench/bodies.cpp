// SPDX-License-Identifier: GPL-3.0-or-later
#include "bodies.h"

namespace setezor::bench {

namespace {

// Builds deterministic benchmark inputs by repeating short text units up to a requested length,
// cut mid-unit if need be.
std::string repeatTo(const std::string& unit, std::size_t size)
{
    std::string text;
    // The loop can overshoot by almost one unit before the cut.
    text.reserve(size + unit.size());
    while (text.size() < size)
        text += unit;
    text.resize(size);
    return text;
}

const std::string htmlUnit = "<tr><td class=\"k\">name</td><td><a href=\"/x\">value</a></td></tr>\n";
const std::string whoisUnit = "inetnum:        193.0.0.0 - 193.0.7.255\r\nnetname:        RIPE-NCC\r\n";

} // namespace

std::string typicalAnswer(std::size_t size)
{
    const std::size_t quarter = size / 4;
    // The tags add 37 bytes: 4096 gives 1024 + 2048 + 1024 + 37 = 4133.
    return "<html><body>" + repeatTo(htmlUnit, quarter) + "<pre>" + repeatTo(whoisUnit, 2 * quarter) + "</pre>"
        + repeatTo(htmlUnit, quarter) + "</body></html>";
}

std::string nearMissAnswer(std::size_t size)
{
    // No ">" occurs here, so no tag is ever completed.
    return repeatTo("<<pre<pr<p<PRE </pre</PRE", size);
}

std::string blocklessAnswer(std::size_t size)
{
    return "<html><body>" + repeatTo(htmlUnit, size) + "</body></html>";
}

} // namespace setezor::bench
