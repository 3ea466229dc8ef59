// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/network_module.h"
#include "build_settings.h"
#include "lookup/pre_block.h"
#include "support/window_fixture.h"

#include <QFileInfo>
#include <QLineEdit>

#include <gtest/gtest.h>

// The window's network code is the module beside the program, loaded on the
// first lookup, as a user's window has it.

namespace setezor {
namespace {

using testing::LoopbackServer;
using testing::answerWith;

// Runs lookups whose network code comes from a shared library found relative to a given program
// folder. The tests replace makeFormPost with a loader for that folder before makeForm builds the
// window, and the click then triggers the loading. One test covers a build tree and an imitated
// installation, the other a folder without the library.
class NetworkModuleTest : public testing::WindowFixture {};

TEST_F(NetworkModuleTest, FirstLookupLoadsTheModuleWhereTheProgramHasIt)
{
    // In the build tree beside the program; installed, where the install
    // puts it relative to the program's folder.
    const QString buildTree = QFileInfo(SETEZOR_BINARY).absolutePath();
    const std::filesystem::path installedBin = workingDir.path() / "prefix" / "bin";
    // The same relative setting places the copy here and locates it at load time, so the test
    // follows a change of the install layout.
    const std::filesystem::path installedModule = installedBin / settings::netModuleFromProgram / "setezor-net.so";
    std::filesystem::create_directories(installedModule.parent_path());
    std::filesystem::create_directories(installedBin);
    std::filesystem::copy_file((buildTree + "/setezor-net.so").toStdString(), installedModule);
    for (const QString& programDir : {buildTree, QString::fromStdString(installedBin.string())}) {
        SCOPED_TRACE(programDir.toStdString());
        LoopbackServer server(answerWith("HTTP/1.0 200 OK\r\n\r\n<pre>through the module</pre>"));
        // The folder is captured by value, so the stored function does not depend on the loop
        // variable.
        makeFormPost = [programDir] { return loadFormPost(programDir); };
        makeForm(&server);
        child<QLineEdit>("addressEdit")->setText("192.0.2.1");
        click("lookUpAddressButton");
        // The message after << is evaluated only on failure, so front() is not called on an empty
        // list.
        EXPECT_TRUE(boxes.empty()) << boxes.front();
        EXPECT_EQ(testing::readFile(form->resultFile()), "<pre>through the module</pre>");
        waitForResultShown();
    }
}

TEST_F(NetworkModuleTest, MissingModuleIsNamedInTheErrorBox)
{
    const QString programDir = QString::fromStdString(workingDir.path().string());
    makeFormPost = [programDir] { return loadFormPost(programDir); };
    // Nothing has to listen at this address: the lookup stops at the missing module.
    makeForm("http://127.0.0.1:9");
    child<QLineEdit>("addressEdit")->setText("192.0.2.1");
    click("lookUpAddressButton");
    const std::string expectedPath
        = QFileInfo(programDir + "/" + settings::netModuleFromProgram + "/setezor-net.so").absoluteFilePath().toStdString();
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes.front(), "error|" + applicationTitle() + "|Не найден модуль сети " + expectedPath + ": переустановите программу.");
}

} // namespace
} // namespace setezor
