#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QWidget>

#include "Model/PestToolReadout.hpp"

class QPainter;

namespace grubin {

/// A small dark enamel plate with a brass rim on which a short upper-case status glows in the
/// colour of its tone. It sizes itself to its text: at least 60 points wide, 15 high.
class StatusPlate : public QWidget {
    Q_OBJECT

public:
    using Tone = StatusTone;

    static constexpr double height = 15;
    static constexpr double minimumWidth = 60;
    static constexpr double horizontalPadding = 7;

    /// The text colour and the glow behind it (clear for none).
    static QColor textColor(Tone tone);
    static QColor glowColor(Tone tone);
    static QFont font();
    /// The plate's size for `text` (shown in capitals).
    static QSizeF plateSize(const QString& text);
    static void paint(QPainter& painter, const QRectF& frame, const QString& text, Tone tone);

    StatusPlate(const QString& text, Tone tone, QWidget* parent = nullptr);

    void setStatus(const QString& text, Tone tone);
    QString text() const { return text_; }
    Tone tone() const { return tone_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    Tone tone_;
};

} // namespace grubin
