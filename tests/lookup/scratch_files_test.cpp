// SPDX-License-Identifier: GPL-3.0-or-later
#include "lookup/scratch_files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>
#include <sys/stat.h>

namespace setezor {
namespace {

using testing::readFile;
using testing::writeFile;
namespace fs = std::filesystem;

// Each test plays a file operation out on the real file system, mostly inside a temporary working
// directory, and compares what is left on disk or the text of the error thrown. Failing calls go
// through one helper that turns an exception into its message, so an expected failure and an
// expected success are both plain string comparisons. Tests that change environment variables put
// the earlier values back at their end.
std::string errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::runtime_error& error) {
        // Errors of std::filesystem derive from runtime_error too, so they arrive here as text;
        // any other exception type escapes and fails the test.
        return error.what();
    }
    return "no error";
}

TEST(ScratchDir, PerUserUnderTheRuntimeDirectory)
{
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    setenv("XDG_RUNTIME_DIR", "/run/user/1234", 1);
    EXPECT_EQ(defaultScratchDir(), "/run/user/1234/setezor");
    unsetenv("XDG_RUNTIME_DIR");
    // The user id in the name keeps users apart in the shared /tmp.
    EXPECT_EQ(defaultScratchDir(), "/tmp/setezor-" + std::to_string(getuid()));
    if (saved)
        setenv("XDG_RUNTIME_DIR", saved, 1);
}

// Another user who takes the usual name first (or plants a link or a file
// there) keeps nobody from looking up: a private directory of its own is
// made beside it, or in the user's cache when there is no room beside it.
TEST(ScratchDir, IsTheUsualOneWhenPrivateElseOneOfItsOwn)
{
    testing::TempWorkingDir dir;
    const fs::path root = dir.path();
    ScratchDir usual(root / "fresh");
    EXPECT_EQ(usual.prepare(), root / "fresh");
    EXPECT_EQ(fs::status(root / "fresh").permissions(), fs::perms::owner_all);
    // A second call accepts the directory the first one made instead of making another.
    EXPECT_EQ(usual.prepare(), root / "fresh");

    fs::create_directory(root / "loose");
    // Mode 0741: the owner has full access, but bits for group and others make it not private.
    fs::permissions(root / "loose", fs::perms::owner_all | fs::perms::group_read | fs::perms::others_exec);
    writeFile(root / "plain", "x");
    fs::create_directory_symlink(root / "fresh", root / "link");
    for (const std::string taken : {"loose", "plain", "link"}) {
        ScratchDir scratch(root / taken);
        const fs::path chosen = scratch.prepare();
        EXPECT_EQ(chosen.parent_path(), root) << taken;
        EXPECT_TRUE(chosen.filename().string().starts_with(taken + "-")) << taken;
        // symlink_status does not follow links, so a link to a directory would not pass for one.
        EXPECT_TRUE(fs::is_directory(fs::symlink_status(chosen))) << taken;
        EXPECT_EQ(fs::status(chosen).permissions(), fs::perms::owner_all) << taken;
        // The choice is remembered: a second call returns the same directory although the usual
        // name is still taken.
        EXPECT_EQ(scratch.prepare(), chosen) << taken;
        EXPECT_EQ(scratch.path(), chosen) << taken;
    }
    EXPECT_EQ(fs::status(root / "loose").permissions(), fs::perms::owner_all | fs::perms::group_read | fs::perms::others_exec);
    EXPECT_EQ(readFile(root / "plain"), "x");

    const char* savedCache = std::getenv("XDG_CACHE_HOME");
    setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    // The parent does not exist, so nothing can be made beside it and the cache is used.
    ScratchDir orphan(root / "missing" / "setezor");
    EXPECT_EQ(orphan.prepare().parent_path(), root / "cache");
    savedCache ? setenv("XDG_CACHE_HOME", savedCache, 1) : unsetenv("XDG_CACHE_HOME");
}

TEST(ScratchFiles, AreNeverWrittenThroughAPlantedLink)
{
    testing::TempWorkingDir dir;
    writeFile("victim", "keep me");
    fs::create_symlink("victim", "post.dat");
    fs::create_symlink("victim", "res.dat");

    EXPECT_EQ(errorOf([] { writeRequestFile("post.dat", "domain=x&ext=ru"); }), "File access denied");
    EXPECT_EQ(errorOf([] { writeResultFile("res.dat", "x"); }), "Cannot create file res.dat");
    EXPECT_EQ(readFile("victim"), "keep me");
}

TEST(ScratchFiles, RequestFileErrorsSayWhatWentWrong)
{
    const struct {
        int error;
        const char* message;
    } cases[] = {
        {ENOENT, "File not found"},       {ENAMETOOLONG, "Invalid filename"}, {EMFILE, "Too many open files"},
        {EACCES, "File access denied"},   {EROFS, "File access denied"},      {ENOSPC, "Disk full"},
        {EDQUOT, "Disk full"},            {EIO, "I/O error 5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ioErrorMessage(c.error), c.message) << c.error;

    testing::TempWorkingDir dir;
    fs::create_directory("post.dat");
    EXPECT_EQ(errorOf([] { writeRequestFile("post.dat", "x"); }), "File access denied");
    EXPECT_EQ(errorOf([] { writeRequestFile("no/such/dir/post.dat", "x"); }), "File not found");
    // 5000 characters exceed the Linux limits for a name and for a whole path.
    EXPECT_EQ(errorOf([] { writeRequestFile(std::string(5000, 'n'), "x"); }), "Invalid filename");
}

TEST(ScratchFiles, ResultFileHoldsEveryByteAndNothingMore)
{
    testing::TempWorkingDir dir;
    // The length is given because a plain C string would end at the NUL: 5 + 7 + 6 = 18 bytes.
    const std::string withNul("<pre>a\0b\r\nc\n</pre>", 18);
    // The old content is longer than the new, so a missing truncation would leave a tail of it.
    writeFile("res.dat", std::string(100, 'o'));
    writeResultFile("res.dat", withNul);
    EXPECT_EQ(readFile("res.dat"), withNul);

    writeResultFile("res.dat", std::string_view());
    EXPECT_EQ(fs::file_size("res.dat"), 0U);

    fs::create_directory("taken");
    EXPECT_EQ(errorOf([] { writeResultFile("taken", "x"); }), "Cannot create file taken");
}

} // namespace
} // namespace setezor
