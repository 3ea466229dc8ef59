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

std::string errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::runtime_error& error) {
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
    EXPECT_EQ(defaultScratchDir(), "/tmp/setezor-" + std::to_string(getuid()));
    if (saved)
        setenv("XDG_RUNTIME_DIR", saved, 1);
}

TEST(ScratchDir, IsCreatedPrivateAndRefusedWhenItIsNot)
{
    testing::TempWorkingDir dir;
    preparePrivateDir("fresh");
    EXPECT_EQ(fs::status("fresh").permissions(), fs::perms::owner_all);
    preparePrivateDir("fresh");

    fs::create_directory("loose");
    fs::permissions("loose", fs::perms::owner_all | fs::perms::group_read | fs::perms::others_exec);
    writeFile("plain", "x");
    fs::create_directory_symlink("fresh", "link");
    for (const char* refused : {"loose", "plain", "link"})
        EXPECT_EQ(errorOf([&] { preparePrivateDir(refused); }),
                  "The scratch directory " + std::string(refused) + " must be a directory of your own that only you can use");
    EXPECT_EQ(errorOf([] { preparePrivateDir("missing/parent"); }),
              "Cannot create the scratch directory missing/parent: File not found");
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
    EXPECT_EQ(errorOf([] { writeRequestFile(std::string(5000, 'n'), "x"); }), "Invalid filename");
}

TEST(ScratchFiles, ResultFileHoldsEveryByteAndNothingMore)
{
    testing::TempWorkingDir dir;
    const std::string withNul("<pre>a\0b\r\nc\n</pre>", 18);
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
