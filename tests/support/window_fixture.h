// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/main_window.h"
#include "http/exchange/http_exchange.h"
#include "support/lookup_fixture.h"
#include "support/loopback_server.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace setezor::testing {

// A main window whose message boxes and desktop calls are recorded instead
// of shown, whose scratch files live in a fresh directory, and whose
// services are a loopback test server.
class WindowFixture : public ::testing::Test {
protected:
    // Without a server the services point at a port where nothing listens.
    void makeForm(const LoopbackServer* server);
    // Both services at `service` ("http://host:port").
    void makeForm(const std::string& service);

    template <class Widget>
    Widget* child(const char* name)
    {
        auto* widget = form->findChild<Widget*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // A real left click in the middle of the control.
    void click(const char* name);
    void waitForResultShown();
    static std::string applicationTitle();

    TempWorkingDir workingDir;
    std::filesystem::path scratchDir = workingDir.path() / "scratch";
    std::string localAddress = "192.0.2.10";
    std::vector<std::string> boxes;  // "kind|caption|text"
    std::vector<std::string> opened; // what the desktop was asked to open
    // None unless a test gives one: the window starts no gateway of its own.
    OwnGateway ownGateway;
    // The poster's limits, read when the window is made: margins only a
    // fault exceeds, a TLS handshake on a busy machine included.
    ExchangeLimits posterLimits = lenientLimits();
    std::unique_ptr<MainWindow> form;
};

} // namespace setezor::testing
