// SPDX-License-Identifier: GPL-3.0-or-later
#include "form_poster.h"

#include "http/redirects.h"
#include "http/request_head.h"
#include "system/file_io.h"
#include "system/unique_fd.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <stdexcept>

namespace setezor {

namespace {

// Read once, at the start: the length announced and the bytes sent always
// agree, even if the file is rewritten while the exchange runs.
std::string readRequestFile(const std::string& file)
{
    const UniqueFd fd(open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid())
        throw std::runtime_error("Cannot open file " + file);
    std::string content;
    if (readAll(fd.get(), content) != 0)
        throw std::runtime_error("Cannot read file " + file);
    return content;
}

} // namespace

FormAnswer FormPoster::post(const std::string& formAddress, const std::string& requestFile, Redirects redirects,
                            const BodyProgress& progress)
{
    const std::string content = readRequestFile(requestFile);
    bool headerFileWritten = false;
    const auto writeHeaderFile = [&](const std::string& header) {
        headerFileWritten = replaceOwnFileContent(headerFile, header) || headerFileWritten;
    };

    // One time limit for the whole post: each round gets what is left of it.
    const auto deadline = std::chrono::steady_clock::now() + limits.whole;
    ExchangeLimits round = limits;
    FormAddress to = parseFormAddress(formAddress);
    for (int followed = 0;; ++followed) {
        round.whole = std::max(std::chrono::milliseconds(0), std::chrono::duration_cast<std::chrono::milliseconds>(
                                                                 deadline - std::chrono::steady_clock::now()));
        HttpExchange exchange(round, extraAuthorities, writeHeaderFile);
        exchange.watchBody(progress);
        ResponseParser& answer =
            exchange.run(to, buildRequestHead(to, content.size(), cookies_.cookieFor(to)) + content);
        cookies_.remember(answer.status(), to, answer.setCookie());
        if (!leadsOn(answer.status(), answer.location()) || redirects == Redirects::Refuse)
            return {answer.status(), std::move(answer.body()), headerFileWritten};
        if (followed == maxRedirects)
            throw std::runtime_error("Too many redirects");
        to = followLocation(to, *answer.location());
    }
}

} // namespace setezor
