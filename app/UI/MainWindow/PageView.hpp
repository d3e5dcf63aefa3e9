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
};

} // namespace grubin
