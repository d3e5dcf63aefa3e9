/*
 * Defines the page's virtual destructor out of line; refresh and setPageWidth do nothing unless a
 * page overrides them.
 */
#include "UI/Components/PageView.hpp"

namespace grubin {

PageView::~PageView() = default;

} // namespace grubin
