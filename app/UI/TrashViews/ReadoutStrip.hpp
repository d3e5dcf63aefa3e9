#pragma once

#include <QString>
#include <QWidget>

#include <array>

namespace grubin {

/// One readout: the value above its label.
struct Readout {
    QString label;
    QString value;

    friend bool operator==(const Readout&, const Readout&) = default;
};

/// The Trash's five readouts side by side on a sunken plate, parted by engraved grooves. Each
/// takes a fifth of the strip: the value shrinks down to 70 % and the label, shown in capitals,
/// down to 75 % before either is cut.
class ReadoutStrip : public QWidget {
    Q_OBJECT

public:
    static constexpr int readoutCount = 5;
    static constexpr double verticalPadding = 7;
    static constexpr double dividerHeight = 26;
    static constexpr double cornerRadius = 6;

    explicit ReadoutStrip(double width, QWidget* parent = nullptr);

    void setReadouts(const std::array<Readout, readoutCount>& readouts);
    const std::array<Readout, readoutCount>& readouts() const { return readouts_; }
    void setStripWidth(double width);

    /// The frame of readout `index`, between the grooves.
    QRectF readoutFrame(int index) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double contentHeight() const;

    double width_;
    std::array<Readout, readoutCount> readouts_;
};

} // namespace grubin
