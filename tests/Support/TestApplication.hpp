#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLayout>
#include <QString>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <string>

#include "Support/QtTestApplication.hpp"

namespace grubin::testing {

/// A QApplication on the offscreen platform for the length of one test, so widget tests need no
/// display; when the test already has an application, that one serves.
class OffscreenApplication {
public:
    OffscreenApplication() {
        if (QCoreApplication::instance() == nullptr) application_ = std::make_unique<QtTestApplication<QApplication>>("offscreen");
    }

private:
    std::unique_ptr<QtTestApplication<QApplication>> application_;
};

/// A fixture base whose application is made before the fixture's own members and goes after
/// them, so fixtures may hold widgets.
class WidgetTest : public ::testing::Test {
protected:
    OffscreenApplication application_;
};

/// `widget` painted at `scale` device pixels per point over a transparent ground.
inline QImage renderWidget(QWidget& widget, double scale = 2) {
    // A widget never shown has not laid out its children yet.
    if (widget.layout() != nullptr) widget.layout()->activate();
    QImage image(widget.size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

/// The folder tests write their pictures to, made if missing.
inline std::filesystem::path testOutputFolder(const std::string& subfolder = {}) {
    std::filesystem::path folder(GRUBIN_TEST_OUTPUT_DIR);
    if (!subfolder.empty()) folder /= subfolder;
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace grubin::testing
