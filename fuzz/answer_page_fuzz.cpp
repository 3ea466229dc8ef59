// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/page/answer_page.h"
#include "gateway/whois/answer_charset.h"
#include "text/code_pages.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

// Whatever a whois server answers, in whatever code page the first byte
// picks, the page is UTF-8 with the answer inside its one <pre> block.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    using setezor::gateway::Charset;
    const Charset charset = static_cast<Charset>(data[0] % 5);
    const std::string_view answer(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string text = setezor::gateway::answerToUtf8(std::string(answer), charset, data[0] & 0x80);
    setezor::gateway::HtmlPage html = setezor::gateway::answerPage({{"Домен x.ru занят"}}, {setezor::gateway::whoisSection("whois.example", std::move(text))}, {});
    const std::string page = html.str();
    // Read out in small pieces, the page is the same.
    std::string streamed;
    char piece[7];
    for (std::size_t n; (n = html.read(piece, 1 + data[0] % sizeof piece)) != 0;)
        streamed.append(piece, n);
    const std::size_t open = page.find("<pre>");
    const std::size_t close = page.find("</pre>");
    if (streamed != page || page.size() != html.size() || !setezor::isValidUtf8(page) || open == std::string::npos || close == std::string::npos
        || page.find("<pre>", open + 1) != std::string::npos || page.find('<', open + 5) != close)
        std::abort();
    return 0;
}
