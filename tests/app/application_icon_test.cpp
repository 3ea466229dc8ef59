// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application_icon.h"

#include <QIcon>
#include <QPixmap>

#include <gtest/gtest.h>

namespace setezor {
namespace {

TEST(ApplicationIcon, IsDrawnFromTheResources)
{
    const QIcon icon = applicationIcon();
    for (const int size : {16, 48, 64}) {
        const QPixmap drawn = icon.pixmap(size, size);
        EXPECT_EQ(drawn.size(), QSize(size, size));
        EXPECT_FALSE(drawn.toImage().allGray());
    }
}

} // namespace
} // namespace setezor
