#pragma once

#include <QString>

class QVBoxLayout;

namespace grubin {

/// The rows of a settings page's card stand this many points apart, unless a card says otherwise.
inline constexpr int headedCardRowSpacing = 10;

/// Adds a card under its heading (already localised) to `page` and returns the layout of the
/// card's rows, which stand `rowSpacing` points apart.
QVBoxLayout* addHeadedCard(QVBoxLayout& page, const QString& heading, int rowSpacing = headedCardRowSpacing);

} // namespace grubin
