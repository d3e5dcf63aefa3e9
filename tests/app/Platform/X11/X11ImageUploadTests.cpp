#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstring>
#include <string>
#include <vector>

#include "Platform/X11/X11Connection.hpp"
#include "Platform/X11/X11ImageUpload.hpp"
#include "Platform/X11/X11Reply.hpp"
#include "Support/X11TestDesktop.hpp"
#include "Support/XvfbServer.hpp"

namespace grubin {
namespace {

constexpr int bandWidth = 320;
constexpr int bandHeight = 40;
constexpr int bandCount = 6;
/// Room for two and a half bandCount: the segment is begun again twice.
constexpr std::size_t segmentCapacity = std::size_t{bandWidth} * bandHeight * 4 * 5 / 2;

struct UploadCase {
    const char* name;
    std::vector<std::string> serverArguments;
    bool sharesMemory;
};

class X11ImageUploadTest : public ::testing::TestWithParam<UploadCase> {
protected:
    void SetUp() override {
        if (!server.isRunning()) GTEST_SKIP() << "Xvfb did not start";
        connection = X11Connection::open(server.display());
        ASSERT_TRUE(connection);
        xcb_connection_t* c = connection->get();
        pixmap = xcb_generate_id(c);
        xcb_create_pixmap(c, 24, pixmap, connection->root(), bandWidth, bandCount * bandHeight);
        gc = xcb_generate_id(c);
        xcb_create_gc(c, gc, pixmap, 0, nullptr);
    }

    /// Puts a band of one colour at its row.
    void putBand(X11ImageUpload& upload, int band) {
        std::uint8_t* image = upload.image(bandWidth, bandHeight);
        const std::uint32_t color = bandColor(band);
        for (int pixel = 0; pixel < bandWidth * bandHeight; ++pixel) std::memcpy(image + pixel * 4, &color, 4);
        upload.put(pixmap, gc, 0, band * bandHeight);
        connection->flush();
    }
    static std::uint32_t bandColor(int band) { return 0x102030u * static_cast<std::uint32_t>(band + 1); }
    /// Hands the upload the events the connection has read, as the overlay's event reader does.
    void handEvents(X11ImageUpload& upload) {
        while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(connection->get())}) upload.handleEvent(*event);
    }

    testing::XvfbServer server{"640x480x24", GetParam().serverArguments};
    std::shared_ptr<X11Connection> connection;
    xcb_pixmap_t pixmap = XCB_NONE;
    xcb_gcontext_t gc = XCB_NONE;
};

TEST_P(X11ImageUploadTest, EveryImageArrivesWhole) {
    X11ImageUpload upload(*connection, 24, segmentCapacity);
    EXPECT_EQ(upload.sharesMemory(), GetParam().sharesMemory);
    for (int band = 0; band < bandCount; ++band) putBand(upload, band);
    testing::X11TestDesktop desktop(server.display());
    connection->sync();
    for (int band = 0; band < bandCount; ++band) {
        for (const int row : {0, bandHeight - 1}) {
            EXPECT_EQ(desktop.pixel(pixmap, bandWidth - 1, band * bandHeight + row), bandColor(band) & 0xffffff)
                << "band " << band << " row " << row;
        }
    }
}

TEST_P(X11ImageUploadTest, TheSegmentIsBegunAgainOnlyOnceTheServerHasReadIt) {
    X11ImageUpload upload(*connection, 24, segmentCapacity);
    putBand(upload, 0);
    putBand(upload, 1);
    // No completion handed in yet: beginning the segment again waits for the server.
    putBand(upload, 2);
    EXPECT_EQ(upload.takeWaited(), GetParam().sharesMemory);
    putBand(upload, 3);
    connection->sync();
    handEvents(upload);
    // The completions said the server is done: no wait.
    putBand(upload, 4);
    EXPECT_FALSE(upload.takeWaited());
}

TEST_P(X11ImageUploadTest, OnlyTheImagesBeginningEachHalfOfTheSegmentBringAnEvent) {
    if (!GetParam().sharesMemory) GTEST_SKIP() << "no segment over the socket";
    // Each completion costs the server a write and this process a wake-up, so a frame's many
    // small images must not each bring one.
    constexpr int imageSide = 8;
    constexpr int imagesPerRound = 20;
    X11ImageUpload upload(*connection, 24, std::size_t{imageSide} * imageSide * 4 * imagesPerRound);
    const std::uint8_t completion =
        xcb_get_extension_data(connection->get(), &xcb_shm_id)->first_event + XCB_SHM_COMPLETION;
    for (int image = 0; image < 2 * imagesPerRound + 3; ++image) {
        std::memset(upload.image(imageSide, imageSide), 0x40, std::size_t{imageSide} * imageSide * 4);
        upload.put(pixmap, gc, image % 40 * imageSide, 0);
        connection->flush();
        // Read as the overlay reads them, a frame at a time; the round trip makes them come now.
        connection->sync();
        int completions = 0;
        while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(connection->get())}) {
            completions += (event->response_type & 0x7f) == completion ? 1 : 0;
            upload.handleEvent(*event);
        }
        const int place = image % imagesPerRound;
        EXPECT_EQ(completions, place == 0 || place == imagesPerRound / 2 ? 1 : 0) << "image " << image;
        // Told in time, the upload never has to wait.
        EXPECT_FALSE(upload.takeWaited()) << "image " << image;
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, X11ImageUploadTest,
                         ::testing::Values(UploadCase{"SharedMemory", {}, true},
                                           UploadCase{"OverTheSocket", {"-extension", "MIT-SHM"}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace grubin
