/*
 * Holds the page base class's destructor, defined out of line and defaulted.
 */
#include "UI/MainWindow/PageView.hpp"

namespace grubin {

PageView::~PageView() = default;

} // namespace grubin
