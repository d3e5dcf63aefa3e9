#pragma once

#include <QWidget>

namespace grubin {

/// The application's icon, stretched to a square of `size` points. Decorative: it takes no focus
/// and no clicks.
class BrandMark : public QWidget {
    Q_OBJECT

public:
    /// The icon name the program's desktop entry installs.
    static constexpr const char* iconName = "app.grubin.Grubin";

    explicit BrandMark(double size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double size_;
};

} // namespace grubin
