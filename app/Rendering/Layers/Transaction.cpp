#include "Rendering/Layers/Transaction.hpp"

#include <algorithm>
#include <vector>

#include "Rendering/Layers/LayerRenderer.hpp"

namespace grubin {

namespace {

// Per thread: a tree is used by one thread at a time, and so is its renderer.
thread_local int depth = 0;
thread_local std::vector<LayerRenderer*> waiting;

} // namespace

Transaction::Transaction() { ++depth; }

Transaction::~Transaction() {
    if (--depth > 0) return;
    // One at a time, so a renderer destroyed by another's repaint notice leaves the queue first.
    while (!waiting.empty()) {
        LayerRenderer* renderer = waiting.front();
        waiting.erase(waiting.begin());
        renderer->queuedForCommit_ = false;
        renderer->render();
    }
}

bool Transaction::isOpen() { return depth > 0; }

void Transaction::repaintAtCommit(LayerRenderer& renderer) {
    if (std::find(waiting.begin(), waiting.end(), &renderer) == waiting.end()) waiting.push_back(&renderer);
}

void Transaction::cancelRepaint(LayerRenderer& renderer) { std::erase(waiting, &renderer); }

} // namespace grubin
