#include "Settings/StoredDocument.hpp"

namespace grubin {

std::optional<std::string> StoredDocument::readUsableBytes() {
    StoredValue stored = storage_.read(key_);
    switch (stored.state) {
    case StoredValue::State::missing:
    // The storage itself refuses to save over what it could not read.
    case StoredValue::State::unreadable:
        return std::nullopt;
    case StoredValue::State::undecodable:
        mustSetAside_ = true;
        return std::nullopt;
    case StoredValue::State::found:
        break;
    }
    return std::move(stored.bytes);
}

StorageResult StoredDocument::save(std::string bytes) {
    if (mustSetAside_) {
        // Bytes that could not be kept aside are never saved over; the next save tries again.
        auto setAside = storage_.setAsideCorrupt(key_);
        if (!setAside.succeeded()) {
            setAside.failure += "; nothing is saved over it";
            return setAside;
        }
        mustSetAside_ = false;
    }
    return storage_.set(std::move(bytes), key_);
}

} // namespace grubin
