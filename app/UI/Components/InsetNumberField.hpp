#pragma once

#include <QLineEdit>

#include <cstdint>

#include "Foundation/ClosedRange.hpp"

namespace grubin {

/// A small well sunk into the paper for typing a whole number. The owner keeps the number; the
/// field keeps only the text. Return, leaving the field and the field going away each commit:
/// the text is read, held within the range, shown, and handed over by `committed` when it
/// differs from the owner's number. Text without a digit shows the owner's number again.
class InsetNumberField : public QLineEdit {
    Q_OBJECT

public:
    static constexpr double defaultWidth = 54;
    static constexpr double fieldHeight = 22;

    InsetNumberField(std::int64_t value, ClosedRange<std::int64_t> range, double width = defaultWidth,
                     QWidget* parent = nullptr);

    std::int64_t value() const { return value_; }
    /// The owner's number; a new one replaces whatever is being typed.
    void setValue(std::int64_t value);
    ClosedRange<std::int64_t> range() const { return range_; }
    void setRange(ClosedRange<std::int64_t> range) { range_ = range; }

Q_SIGNALS:
    void committed(qint64 entered);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void commit();
    void showValue();

    std::int64_t value_;
    ClosedRange<std::int64_t> range_;
};

} // namespace grubin
