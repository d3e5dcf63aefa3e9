#pragma once

namespace grubin {

class LayerRenderer;

/// A scope whose layer writes show together: when the outermost transaction on a thread ends,
/// every layer renderer whose tree changed on that thread repaints once. Transactions nest; an
/// inner one only belongs to the outer.
///
/// Nothing animates, so a transaction carries no animation settings.
class Transaction {
public:
    Transaction();
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    /// Whether a transaction is open on this thread.
    static bool isOpen();

private:
    friend class LayerRenderer;

    /// Queues a renderer to repaint when the outermost transaction on this thread ends.
    static void repaintAtCommit(LayerRenderer& renderer);
    static void cancelRepaint(LayerRenderer& renderer);
};

} // namespace grubin
