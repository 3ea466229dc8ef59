// SPDX-License-Identifier: GPL-3.0-or-later
#include "system_store.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

// The main() of a test program that trusts its servers through the system's
// store: the test store is mounted before any thread starts.
int main(int argc, char* argv[])
{
    setezor::testing::systemStoreProblem = setezor::testing::mountTestStore(TEST_DATA_DIR "/tls/store");
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
