#pragma once

#include <QAbstractButton>
#include <map>
#include <optional>

#include "Model/MainSection.hpp"
#include "Model/StatusLine.hpp"
#include "Foundation/Signal.hpp"
#include "UI/Components/Surfaces.hpp"
#include "UI/Theme/Animation.hpp"

namespace grubin {

class AppModel;
class BrassPlate;
class EngravedLabel;
class IndicatorLamp;
class TextLineView;
struct MainNavigation;

/// One page button of the sidebar: a brass plate round the page's title.
class SidebarButton : public QAbstractButton {
    Q_OBJECT

public:
    SidebarButton(AnimationDriver& animations, MainSection section, bool isLit, QWidget* parent = nullptr);
    MainSection section() const { return section_; }
    BrassPlate& plate() const { return *plate_; }
    void setLit(bool isLit, std::optional<Motion> motion);

protected:
    void paintEvent(QPaintEvent*) override {}

private:
    MainSection section_;
    BrassPlate* plate_;
    TextLineView* label_;
};

/// The house's status line on a dark rounded plate at the foot of the sidebar: its lamp and its
/// text, which wraps onto further lines rather than being cut.
class SidebarStatusPlate : public QWidget {
    Q_OBJECT

public:
    SidebarStatusPlate(AnimationDriver& animations, const StatusLine& status, QWidget* parent = nullptr);
    void setStatus(const StatusLine& status);
    QString text() const;
    IndicatorLamp& lamp() const { return *lamp_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    IndicatorLamp* lamp_;
    EngravedLabel* text_;
};

/// The walnut column beside the pages: the program's name, one brass button per page with the
/// shown page's plate lit, and the house's status at the foot.
class Sidebar : public WalnutPanel {
    Q_OBJECT

public:
    static constexpr int width = 214;
    static constexpr TimeInterval litDuration = 0.22;

    /// The model outlives the view.
    Sidebar(const AppModel& model, MainNavigation& navigation, AnimationDriver& animations, QWidget* parent = nullptr);
    /// The page whose plate is lit.
    MainSection litSection() const;
    SidebarButton* button(MainSection section) const;
    SidebarStatusPlate& statusPlate() const { return *statusPlate_; }
    /// Reads the model's status line again.
    void refresh();

private:
    const AppModel& model_;
    MainNavigation& navigation_;
    SidebarStatusPlate* statusPlate_ = nullptr;
    std::optional<MainSection> litSection_;
    std::map<MainSection, SidebarButton*> buttons_;
    Connection sectionChange_;
};

} // namespace grubin
