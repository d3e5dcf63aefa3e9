/*
 * Per-species guest settings: each setter funnels one change to the settings' guest list through
 * `update`, and `enabledBinding` pairs a reader with a writer for a toggle.
 */
#include "Model/AppModel.hpp"

namespace grubin {

AppModel::SettingBinding<bool> AppModel::enabledBinding(InsectSpecies species) {
    // Both closures hold only a weak reference, so a binding that outlives the model reads false
    // and drops writes instead of touching a destroyed model.
    WeakRef weakSelf = weakRef();
    return {
        [weakSelf, species] {
            auto self = weakSelf.lock();
            return self && self->settings().guests[species].isEnabled;
        },
        [weakSelf, species](const bool& isEnabled) {
            if (auto self = weakSelf.lock()) self->setEnabled(isEnabled, species);
        },
    };
}

void AppModel::setEnabled(bool isEnabled, InsectSpecies species) {
    // A refusal leaves the list as it was, so the store drops the unchanged record.
    update([&](AppSettings& settings) { settings.guests.setEnabled(isEnabled, species); });
}

void AppModel::setCount(std::int64_t count, InsectSpecies species) {
    update([&](AppSettings& settings) { settings.guests.setCount(count, species); });
}

void AppModel::setSize(InsectSize size, InsectSpecies species) {
    update([&](AppSettings& settings) { settings.guests.setSize(size, species); });
}

} // namespace grubin
