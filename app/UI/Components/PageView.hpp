#pragma once

#include <QWidget>

namespace grubin {

/// A page of the main window. `refresh` brings every control up to the model in place, keeping
/// the field being edited.
class PageView : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;
    ~PageView() override;
    virtual void refresh() {}
    /// The width the page may use, as the main view measures it; pages that arrange their cards
    /// by it take it here.
    virtual void setPageWidth(double /*pageWidth*/) {}
};

} // namespace grubin
