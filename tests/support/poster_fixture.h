#pragma once

#include "lookup/form_poster.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace setezor::testing {

// A form poster that records which handler ran with which body, posting the
// request file of a fresh working directory.
class PosterFixture : public ::testing::Test {
protected:
    PosterFixture()
    {
        poster.onSuccess = [this](ByteBuffer body) { outcomes.push_back("success:" + std::string(body.view())); };
        poster.onFailure = [this](ByteBuffer body) { outcomes.push_back("failure:" + std::string(body.view())); };
        // Margins only a fault exceeds, a TLS handshake on a busy machine included.
        poster.limits.connect = std::chrono::seconds(20);
        poster.limits.idle = std::chrono::seconds(20);
        poster.limits.whole = std::chrono::seconds(60);
        writeFile(requestFile, form);
    }

    // The error text of a post that must fail; no handler may have run.
    std::string errorOf(const std::string& address)
    {
        try {
            poster.post(address, requestFile);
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
