#pragma once

#include <QLabel>
#include <optional>

#include "UI/Theme/Engraving.hpp"

namespace grubin {

/// Plain text in one colour, optionally with the kit's engraved relief under it. Never rich text.
class EngravedLabel : public QLabel {
    Q_OBJECT

public:
    EngravedLabel(const QString& text, const QFont& font, const QColor& color,
                  std::optional<HardShadow> relief = std::nullopt, QWidget* parent = nullptr);
    QColor textColor() const { return color_; }
    void setTextColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
    std::optional<HardShadow> relief_;
};

} // namespace grubin
