// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "http/exchange/form_poster.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace setezor::testing {

// "success:<body>" or "failure:<body>".
inline std::string outcomeText(const FormAnswer& answer)
{
    return (answer.status < 300 ? "success:" : "failure:") + std::string(answer.body.view());
}

// A form poster that records each answer's outcome and body, posting the
// request file of a fresh working directory.
class PosterFixture : public ::testing::Test {
protected:
    PosterFixture()
    {
        // Margins only a fault exceeds, a TLS handshake on a busy machine included.
        poster.limits.connect = std::chrono::seconds(20);
        poster.limits.idle = std::chrono::seconds(20);
        poster.limits.whole = std::chrono::seconds(60);
        writeFile(requestFile, form);
    }

    // Posts the form and records the answer.
    void post(const std::string& address) { outcomes.push_back(outcomeText(poster.post(address, requestFile))); }

    // The error text of a post that must fail; no answer may have come.
    std::string errorOf(const std::string& address)
    {
        try {
            post(address);
        } catch (const std::runtime_error& error) {
            EXPECT_TRUE(outcomes.empty());
            return error.what();
        }
        ADD_FAILURE() << "the post did not fail";
        return {};
    }

    const std::string form = "domain=example&ext=ru";
    TempWorkingDir workingDir;
    std::string requestFile = (workingDir.path() / "post.dat").string();
    FormPoster poster;
    std::vector<std::string> outcomes;
};

} // namespace setezor::testing
