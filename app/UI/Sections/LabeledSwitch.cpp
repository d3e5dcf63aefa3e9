/*
 * Builds an on/off row whose switch shows a bound value through shownSwitchValue and, when
 * flipped, writes through the binding and then reads the value back.
 */
#include "UI/Sections/LabeledSwitch.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "UI/Components/SkeuoSwitch.hpp"
#include "UI/Components/EngravedLabel.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Typeface.hpp"

namespace grubin {

// An unavailable row shows off even when the kept value is true; an available one shows the value
// as kept.
bool shownSwitchValue(bool keptValue, SwitchAvailability availability) {
    return availability == SwitchAvailability::available && keptValue;
}

LabeledSwitch::LabeledSwitch(AnimationDriver& animations, const QString& title, const std::optional<QString>& detail,
                             Binding isOn, SwitchAvailability availability, QWidget* parent)
    : QWidget(parent), isOn_(std::move(isOn)), availability_(availability) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = new EngravedLabel(title, Typeface::label(12.5, QFont::Medium), Palette::ink, engraved(false));
    texts->addWidget(title_);
    if (detail) {
        auto* line = new EngravedLabel(*detail, Typeface::label(10.5), Palette::inkFaint);
        line->setWordWrap(true);
        texts->addWidget(line);
    }
    row->addLayout(texts, 1);
    row->addSpacing(8);
    switch_ = new SkeuoSwitch(animations, shownValue());
    row->addWidget(switch_, 0, Qt::AlignVCenter);
    // An unavailable row is disabled as a whole, title and explanation included.
    setEnabled(availability_ == SwitchAvailability::available);
    // After the set call, refresh reads the value back, so a binding without a setter, or one that
    // keeps the old value, leaves the switch where the getter has it.
    connect(switch_, &SkeuoSwitch::flipRequested, this, [this](bool value) {
        if (isOn_.set) isOn_.set(value);
        refresh();
    });
}

void LabeledSwitch::refresh() {
    if (isOn_.get) switch_->setOn(shownValue());
}

// A binding without a getter reads as off.
bool LabeledSwitch::shownValue() const { return shownSwitchValue(isOn_.get ? isOn_.get() : false, availability_); }

QString LabeledSwitch::title() const { return title_->text(); }

} // namespace grubin
