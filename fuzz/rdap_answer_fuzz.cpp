// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/page/answer_page.h"
#include "gateway/rdap/rdap_answer.h"
#include "text/code_pages.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

// Whatever an RDAP service sends, with whatever status the first byte picks,
// the gateway reads it without a crash, its lines are never longer than twice
// the answer (but for a sentence on why it is not read), and the page is UTF-8 with
// the answer inside its one <pre> block, within the page's budget.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static constexpr long statuses[] = {200, 404, 429, 400, 200, 200, 200, 501};
    const long status = statuses[data[0] % 8];
    const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
    setezor::gateway::RdapReading reading = setezor::gateway::readRdapAnswer(status, body, (data[0] & 0x80) == 0);
    if (reading.text.size() > 2 * body.size() + 256)
        std::abort();
    const bool verdict = reading.registration != setezor::gateway::Registration::Unknown;
    if (verdict == !reading.reason.empty())
        std::abort(); // a reason exactly when there is no verdict
    const std::string page
        = setezor::gateway::answerPage({{"x"}}, {setezor::gateway::rdapSection("https://rdap.example/", std::move(reading.text))},
                                       "% " + reading.reason)
              .str();
    const std::size_t open = page.find("<pre>");
    const std::size_t close = page.find("</pre>");
    if (!setezor::isValidUtf8(page) || page.size() > setezor::gateway::maxPageBytes || open == std::string::npos || close == std::string::npos
        || page.find("<pre>", open + 1) != std::string::npos || page.find('<', open + 5) != close)
        std::abort();
    return 0;
}
