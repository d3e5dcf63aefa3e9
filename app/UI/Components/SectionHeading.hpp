#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace grubin {

/// A section's heading on paper: the title in engraved capitals, an optional subtitle wrapped over
/// as many lines as it needs, and a groove under them, 3 points apart. The texts arrive already
/// localised and are drawn as plain text.
class SectionHeading : public QWidget {
    Q_OBJECT

public:
    static constexpr double spacing = 3;

    explicit SectionHeading(QString title, std::optional<QString> subtitle = std::nullopt, QWidget* parent = nullptr);

    void setTitle(QString title);
    void setSubtitle(std::optional<QString> subtitle);

    /// The title as drawn: in capitals.
    QString shownTitle() const { return title_.toUpper(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double titleHeight() const;
    double subtitleHeight(double width) const;

    QString title_;
    std::optional<QString> subtitle_;
};

} // namespace grubin
