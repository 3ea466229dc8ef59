// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/rdap/rdap_directory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace setezor::gateway {
namespace {

TEST(RdapBootstrap, KeptInTheServiceManagersCacheElseTheUsers)
{
    const struct {
        const char* cacheDirectory; // set by systemd's CacheDirectory=
        const char* xdgCacheHome;
        const char* home;
        const char* kept;
    } cases[] = {
        {"/var/cache/private/setezor-gateway", "/home/u/.cache", "/home/u", "/var/cache/private/setezor-gateway"},
        {nullptr, "/home/u/.cache", "/home/u", "/home/u/.cache/setezor"},
        {nullptr, "relative", "/home/u", "/home/u/.cache/setezor"}, // XDG: a relative path is ignored
        {nullptr, nullptr, "/home/u", "/home/u/.cache/setezor"},
        {nullptr, nullptr, nullptr, ""},
    };
    const auto set = [](const char* name, const char* value) { value ? setenv(name, value, 1) : unsetenv(name); };
    // The process's own values come back for the tests after this one.
    std::map<const char*, std::optional<std::string>> saved;
    for (const char* name : {"CACHE_DIRECTORY", "XDG_CACHE_HOME", "HOME"})
        saved[name] = std::getenv(name) ? std::optional<std::string>(std::getenv(name)) : std::nullopt;
    for (const auto& c : cases) {
        set("CACHE_DIRECTORY", c.cacheDirectory);
        set("XDG_CACHE_HOME", c.xdgCacheHome);
        set("HOME", c.home);
        EXPECT_EQ(gatewayCacheDirectory(), c.kept);
    }
    for (const auto& [name, value] : saved)
        set(name, value ? value->c_str() : nullptr);
}

} // namespace
} // namespace setezor::gateway
