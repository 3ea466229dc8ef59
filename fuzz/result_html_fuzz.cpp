// SPDX-License-Identifier: GPL-3.0-or-later
#include "result/result_html.h"
#include "support/html_subset.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

// Whatever a service sends, the view is given only the safe subset, with
// tabs as spaces, and says truly whether it holds every line.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view html(reinterpret_cast<const char*>(data), size);
    const setezor::SafeResult shown = setezor::safeResultHtml(html);
    if (!setezor::testing::isWithinResultSubset(shown.html) || shown.html.find('\t') != std::string::npos
        || shown.shownLines > shown.lines || shown.cut != (shown.shownLines < shown.lines))
        std::abort();
    setezor::ResultLineTally tally;
    tally.feed(html);
    return 0;
}
