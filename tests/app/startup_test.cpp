// SPDX-License-Identifier: GPL-3.0-or-later
#include <QProcess>

#include <gtest/gtest.h>

namespace setezor {
namespace {

// The real binary starts and stays up with its window until it is stopped.
TEST(Startup, BinaryRunsOnTheOffscreenPlatform)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(environment);
    program.start(SETEZOR_BINARY, {});
    ASSERT_TRUE(program.waitForStarted(20000));
    EXPECT_FALSE(program.waitForFinished(1500)) << program.readAllStandardError().toStdString();
    EXPECT_EQ(program.state(), QProcess::Running);
    program.kill();
    program.waitForFinished(5000);
}

// Asked for its version, it answers without a display and leaves.
TEST(Startup, VersionNeedsNoDisplay)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.remove("QT_QPA_PLATFORM");
    program.setProcessEnvironment(environment);
    program.start(SETEZOR_BINARY, {"--version"});
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(program.readAllStandardOutput().startsWith("setezor 1."));
}

} // namespace
} // namespace setezor
