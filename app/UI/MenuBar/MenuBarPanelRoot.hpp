#pragma once

#include <QWidget>

#include <functional>
#include <memory>

#include "Models/AppLanguage.hpp"
#include "UI/MenuBar/MenuBarContentView.hpp"
#include "UI/MenuBar/PanelShape.hpp"

namespace grubin {

class AppModel;

/// The panel's card: the content 424 points wide under the arrow's room, a leather band behind
/// the arrow and the header and paper behind the rest, all cut to the panel's outline and drawn
/// round with a thin dark border. A change of the interface language replaces the content with a
/// new one in the new language.
class MenuBarPanelRoot : public QWidget {
    Q_OBJECT

public:
    /// The model outlives the view.
    MenuBarPanelRoot(AppModel& model, const MenuBarPanelServices& services, double arrowX,
                     std::function<void()> dismiss, QWidget* parent = nullptr);
    ~MenuBarPanelRoot() override;

    MenuBarContentView& content() const { return *content_; }
    PanelShape shape() const { return PanelShape{arrowX_, PanelMetrics::arrowHeight, PanelMetrics::cornerRadius}; }
    /// The height the content asks for at the panel's width, in whole points.
    int fittingHeight() const;
    void setArrowX(double arrowX);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildContent();
    void followLanguage();

    AppModel& model_;
    MenuBarPanelServices services_;
    double arrowX_;
    std::function<void()> dismiss_;
    AppLanguage language_;
    MenuBarContentView* content_ = nullptr;
    std::unique_ptr<ModelRefresh> follower_;
};

} // namespace grubin
