#pragma once

#include <QWidget>

#include "UI/Theme/FittedText.hpp"

namespace grubin {

/// One line of the kit's text as a widget: drawn plain, shrunk down to its minimum scale and
/// then cut when its width is short; it asks for its natural width and its line height.
class TextLineView : public QWidget {
    Q_OBJECT

public:
    explicit TextLineView(TextLine line, Qt::Alignment alignment = Qt::AlignLeft, QWidget* parent = nullptr);

    const TextLine& line() const { return line_; }
    void setText(const QString& text);
    /// The text as drawn at the current width: its shown characters and scale.
    FittedLine fitted() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TextLine line_;
    Qt::Alignment alignment_;
};

} // namespace grubin
