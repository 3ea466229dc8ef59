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

} // namespace
} // namespace setezor
