#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLayout>
#include <QString>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace grubin::testing {

/// The one QApplication of the test process, made on first use on the offscreen platform, so
/// widget tests need no display. It is never destroyed: at exit Qt's own globals may already be
/// gone, and the application's children would reach for them.
inline QApplication& testApplication() {
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "grubin_app_tests";
    static char* argv[] = {name, nullptr};
    static auto* application = new QApplication(argc, argv);
    return *application;
}

/// A fixture base that makes sure the application exists before the fixture's own members, so
/// fixtures may hold widgets.
class WidgetTest : public ::testing::Test {
protected:
    WidgetTest() { testApplication(); }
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
