#pragma once

#include <memory>

#include <QWidget>

#include "Models/RuleKind.hpp"
#include "UI/Theme/Animation.hpp"

class QLabel;

namespace grubin {

class AppModel;
class InsetNumberField;
class MetalSegmented;

/// The line of a rule card where the threshold is set: the size rule's three presets with a
/// custom size in megabytes, the other rules' clamped number fields with their units. Every
/// commit writes the settings at once.
class ThresholdEditor : public QWidget {
    Q_OBJECT

public:
    /// The model outlives the view.
    ThresholdEditor(AppModel& model, RuleKind kind, AnimationDriver& animations,
                    QWidget* parent = nullptr);

    /// Shows the stored threshold; text being typed stays while the threshold is unchanged.
    void refresh();

    RuleKind kind() const { return kind_; }
    /// The user chose the custom size, so its field shows even at a preset's size.
    bool showsCustomSize() const { return showsCustomSize_; }
    InsetNumberField& field() const { return *field_; }
    QLabel& unit() const { return *unit_; }
    /// The size rule's preset selector; none for the other rules.
    MetalSegmented* presets() const { return presets_; }

private:
    void choose(int option);

    AppModel& model_;
    RuleKind kind_;
    bool showsCustomSize_ = false;
    MetalSegmented* presets_ = nullptr;
    InsetNumberField* field_;
    QLabel* unit_;
};

} // namespace grubin
