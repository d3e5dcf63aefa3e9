/*
 * Checks that a layer tree and renderer created on a worker thread keep working from the main
 * thread once the worker is joined. The worker's transaction paints when it ends, and a later
 * transaction on the main thread repaints the moved sprite. join() makes the worker's writes
 * visible to the main thread before it reads them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "Rendering/Canvas/Context.hpp"
#include "Rendering/Layers/Layer.hpp"
#include "Rendering/Layers/LayerRenderer.hpp"
#include "Rendering/Layers/Transaction.hpp"

namespace grubin {
namespace {

TEST(LayerThreads, ATreeBuiltOnAWorkerIsUsedOnAnotherThread) {
    std::shared_ptr<Layer> root;
    std::unique_ptr<LayerRenderer> renderer;
    std::thread worker([&] {
        auto image = Bitmap::make(4, 4);
        {
            Context context(*image);
            context.setFillColor({0, 0, 1, 1});
            context.fillRect(Rect(0, 0, 4, 4));
        }
        root = std::make_shared<Layer>();
        root->setBounds(Rect(0, 0, 16, 16));
        renderer = LayerRenderer::make(16, 16, 1, root);
        // The transaction ends at the end of the lambda, after addSublayer, so the sprite is
        // painted on the worker.
        Transaction transaction;
        auto sprite = std::make_shared<Layer>();
        sprite->setContents(std::move(*image).share());
        sprite->setBounds(Rect(0, 0, 4, 4));
        sprite->setPosition({4, 4});
        root->addSublayer(sprite);
    });
    worker.join();
    ASSERT_TRUE(renderer);
    // No render() call comes first; the pixel comes from the commit on the worker.
    EXPECT_EQ(renderer->bitmap().pixelYUp(3, 3).blue, 255); // painted when the worker's transaction ended
    {
        Transaction transaction;
        // Moving the sprite from (4, 4) to (12, 12) clears its old area and paints the new one
        // when this transaction ends.
        root->sublayers().front()->setPosition({12, 12});
    }
    EXPECT_EQ(renderer->bitmap().pixelYUp(3, 3).alpha, 0);
    EXPECT_EQ(renderer->bitmap().pixelYUp(11, 11).blue, 255);
}

} // namespace
} // namespace grubin
