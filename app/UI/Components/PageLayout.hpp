#pragma once

#include <QWidget>
#include <optional>

class QVBoxLayout;

namespace grubin {

/// The common page frame: a serif title, an optional subtitle and the page's content below.
class PageLayout : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 18;

    PageLayout(const QString& title, const std::optional<QString>& subtitle, QWidget* content, QWidget* parent = nullptr);
    QWidget* content() const { return content_; }

private:
    QWidget* content_;
};

} // namespace grubin
