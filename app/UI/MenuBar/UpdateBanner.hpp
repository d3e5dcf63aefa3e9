#pragma once

#include <QString>
#include <QWidget>

#include <functional>

#include "UI/Theme/Animation.hpp"

class QLabel;

namespace grubin {

class GelButton;

/// The note that an update is waiting: a green lamp, the version's announcement wrapping over as
/// many lines as it needs, and a button that runs `open`. The version is shown as plain text.
class UpdateBanner : public QWidget {
    Q_OBJECT

public:
    static constexpr double padding = 10;
    static constexpr double spacing = 10;
    static constexpr double cornerRadius = 7;

    UpdateBanner(AnimationDriver& animations, const QString& version, std::function<void()> open,
                 QWidget* parent = nullptr);

    void setVersion(const QString& version);
    const QString& version() const { return version_; }
    const QLabel& announcement() const { return *announcement_; }
    GelButton& viewButton() const { return *viewButton_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString version_;
    std::function<void()> open_;
    QLabel* announcement_;
    GelButton* viewButton_;
};

} // namespace grubin
