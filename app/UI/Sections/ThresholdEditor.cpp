/*
 * Builds the threshold line of one rule card from thresholdField and writes changes back into
 * AppModel. For the size rule, a MetalSegmented of presets is added. Picking a preset writes its
 * byte size at once. Picking custom only reveals the megabyte field, tracked in showsCustomSize_.
 * Commits from the number field go through setThreshold. After each write, refresh reads the
 * stored settings back into the controls.
 */
#include "UI/Sections/ThresholdEditor.hpp"

#include <QHBoxLayout>

#include "Model/AppModel.hpp"
#include "UI/Components/InsetNumberField.hpp"
#include "UI/Components/MetalSegmented.hpp"
#include "UI/Components/EngravedLabel.hpp"
#include "UI/Sections/RuleCardReadout.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Typeface.hpp"

namespace grubin {

namespace {

QStringList sizeOptionList() {
    QStringList titles;
    for (const std::string& title : sizeOptionTitles()) titles.push_back(QString::fromStdString(title));
    return titles;
}

} // namespace

ThresholdEditor::ThresholdEditor(AppModel& model, RuleKind kind, AnimationDriver& animations,
                                 QWidget* parent)
    : QWidget(parent), model_(model), kind_(kind) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Read once here to size and fill the field at construction; refresh reapplies the range and
    // value later.
    const ThresholdField shown = thresholdField(kind_, model_.settings().rules, model_.desktopTrashRetentionDays().value());
    if (kind_ == RuleKind::totalSize) {
        presets_ = new MetalSegmented(animations, sizeOptionList(),
                                      sizeSelection(model_.settings().rules.totalSize.threshold, false));
        connect(presets_, &MetalSegmented::selected, this, [this](int option) { choose(option); });
        row->addWidget(presets_);
    }
    field_ = new InsetNumberField(shown.value, shown.range, shown.width);
    unit_ = new EngravedLabel(QString::fromStdString(shown.unit), Typeface::label(11.5), Palette::inkSecondary);
    row->addWidget(field_);
    row->addWidget(unit_);
    // Only the size rule's row gets a trailing stretch, which keeps the presets, field and unit
    // packed to the leading edge.
    if (kind_ == RuleKind::totalSize) row->addStretch(1);

    connect(field_, &InsetNumberField::committed, this, [this, kind](qint64 committed) {
        model_.update([&](AppSettings& settings) { setThreshold(settings.rules, kind, committed); });
    });
    refresh();
}

void ThresholdEditor::choose(int option) {
    // Choosing custom writes nothing. It only shows the field, which still holds the present size
    // in megabytes.
    if (option == customSizeOption) {
        showsCustomSize_ = true;
        refresh();
        return;
    }
    showsCustomSize_ = false;
    // Options below customSizeOption index allCases<SizePreset>() in the same order that
    // sizeOptionTitles used.
    const std::int64_t size = bytes(allCases<SizePreset>()[static_cast<std::size_t>(option)]);
    model_.update([size](AppSettings& settings) { settings.rules.totalSize.threshold = size; });
    refresh();
}

void ThresholdEditor::refresh() {
    const TrashRules& rules = model_.settings().rules;
    const ThresholdField shown = thresholdField(kind_, rules, model_.desktopTrashRetentionDays().value());
    // The range is set before the value because the age rule's reachable range can change with the
    // desktop's retention between refreshes.
    field_->setRange(shown.range);
    field_->setValue(shown.value);
    // The unit's word follows the number ("1 day", "2 days").
    unit_->setText(QString::fromStdString(shown.unit));
    // Only the size rule has presets; for the other rules the field and unit always stay visible.
    if (presets_ == nullptr) return;
    const int selection = sizeSelection(rules.totalSize.threshold, showsCustomSize_);
    presets_->setSelection(selection);
    // At a preset's size, the field is hidden unless the user chose custom, in which case it stays
    // shown.
    const bool showsField = selection == customSizeOption;
    field_->setVisible(showsField);
    unit_->setVisible(showsField);
}

} // namespace grubin
