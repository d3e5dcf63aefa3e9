#pragma once

#include <QAbstractButton>
#include <map>
#include <optional>

#include "App/MainSection.hpp"
#include "Foundation/Signal.hpp"
#include "UI/Components/Surfaces.hpp"
#include "UI/Theme/Animation.hpp"

namespace grubin {

class BrassPlate;
class EngravedLabel;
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
    EngravedLabel* label_;
};

/// The walnut column beside the pages: the program's name and one brass button per page, the
/// shown page's plate lit.
class Sidebar : public WalnutPanel {
    Q_OBJECT

public:
    static constexpr int width = 214;
    static constexpr TimeInterval litDuration = 0.22;

    Sidebar(MainNavigation& navigation, AnimationDriver& animations, QWidget* parent = nullptr);
    /// The page whose plate is lit.
    MainSection litSection() const;
    SidebarButton* button(MainSection section) const;

private:
    MainNavigation& navigation_;
    std::optional<MainSection> litSection_;
    std::map<MainSection, SidebarButton*> buttons_;
    Connection sectionChange_;
};

} // namespace grubin
