/*
 * Checks the application icon drawn in code. drawnApplicationIcon must offer both a 32-pixel and a
 * 128-pixel picture, opaque in the middle and clear in the corner outside the rounded tile.
 * installApplicationWindowIcon must leave the application with a window icon that is not null.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include "Shell/ApplicationWindowIcon.hpp"
#include "Support/TestApplication.hpp"

namespace grubin {
namespace {

using ApplicationWindowIconTest = testing::WidgetTest;

// Without an installed icon the sidebar's brand mark and the dialogs would show nothing.
TEST_F(ApplicationWindowIconTest, TheDrawnIconHasASmallAndALargePictureWithInk) {
    const QIcon icon = drawnApplicationIcon();
    ASSERT_FALSE(icon.isNull());
    const auto sizes = icon.availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    EXPECT_TRUE(sizes.contains(QSize(128, 128)));
    const QImage large = icon.pixmap(QSize(128, 128)).toImage();
    EXPECT_GT(qAlpha(large.pixel(64, 64)), 200) << "the tile's middle is opaque";
    EXPECT_EQ(qAlpha(large.pixel(0, 0)), 0) << "the corner lies outside the rounded tile";
}

TEST_F(ApplicationWindowIconTest, InstallingGivesTheApplicationAnIcon) {
    const QIcon before = QGuiApplication::windowIcon();
    installApplicationWindowIcon();
    EXPECT_FALSE(QGuiApplication::windowIcon().isNull());
    // Puts back the earlier icon so that later tests in the same application start from it.
    QGuiApplication::setWindowIcon(before);
}

} // namespace
} // namespace grubin
