// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/unique_fd.h"

#include <gtest/gtest.h>

#include <fcntl.h>

namespace setezor {
namespace {

bool isOpen(int fd)
{
    return fcntl(fd, F_GETFD) != -1;
}

// Like fmt's file tests: a descriptor moved in takes the place of the one
// held, which is closed then, never leaked and never closed twice.
TEST(UniqueFd, MoveAssignmentClosesWhatItHeld)
{
    const struct {
        const char* what;
        bool held;
        bool movedIn;
    } cases[] = {
        {"one held, one moved in", true, true},
        {"none held, one moved in", false, true},
        {"one held, none moved in", true, false},
        {"none either way", false, false},
    };
    for (const auto& c : cases) {
        const int held = c.held ? open("/dev/null", O_RDONLY | O_CLOEXEC) : -1;
        const int movedIn = c.movedIn ? open("/dev/null", O_RDONLY | O_CLOEXEC) : -1;
        UniqueFd owner(held);
        UniqueFd other(movedIn);
        owner = std::move(other);
        EXPECT_EQ(owner.get(), movedIn) << c.what;
        EXPECT_FALSE(other.valid()) << c.what;
        if (c.held) {
            EXPECT_FALSE(isOpen(held)) << c.what;
        }
        if (c.movedIn) {
            EXPECT_TRUE(isOpen(movedIn)) << c.what;
        }
    }
    // Moved onto itself, it keeps what it holds.
    UniqueFd self(open("/dev/null", O_RDONLY | O_CLOEXEC));
    const int fd = self.get();
    UniqueFd& alias = self;
    self = std::move(alias);
    EXPECT_EQ(self.get(), fd);
    EXPECT_TRUE(isOpen(fd));
}

TEST(UniqueFd, ClosesWhenItGoesUnlessReleased)
{
    const int closed = open("/dev/null", O_RDONLY | O_CLOEXEC);
    { const UniqueFd owner(closed); }
    EXPECT_FALSE(isOpen(closed));

    const int released = open("/dev/null", O_RDONLY | O_CLOEXEC);
    {
        UniqueFd owner(released);
        EXPECT_EQ(owner.release(), released);
    }
    EXPECT_TRUE(isOpen(released));
    close(released);
}

} // namespace
} // namespace setezor
