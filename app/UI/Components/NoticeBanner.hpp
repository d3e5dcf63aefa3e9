#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace grubin {

class AnimationDriver;

/// A pale amber note with an amber lamp: a plain text that wraps onto as many lines as it needs,
/// and after it, when given, a button. It shows whenever it exists; its container decides when.
class NoticeBanner : public QWidget {
    Q_OBJECT

public:
    static constexpr double padding = 10;
    static constexpr double spacing = 10;
    static constexpr double cornerRadius = 7;

    /// `animations` outlives the banner.
    explicit NoticeBanner(AnimationDriver& animations, QWidget* parent = nullptr);

    QLabel& text() const { return *text_; }

protected:
    /// Puts `button` after the text, at least 4 points from it; the text takes the rest.
    void addButton(QWidget* button);
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* row_;
    QLabel* text_;
};

} // namespace grubin
