#include "Platform/Display/PowerSupplies.hpp"

#include <fstream>
#include <optional>
#include <string>
#include <system_error>

namespace grubin {

namespace {

/// The first line of a small attribute file, without its line break; none when unreadable.
std::optional<std::string> attribute(const std::filesystem::path& supply, const char* name) {
    std::ifstream file(supply / name);
    std::string line;
    if (!file || !std::getline(file, line)) return std::nullopt;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

/// Supplies that power the machine from outside when online: the mains, USB ports and
/// wireless chargers.
bool isExternalSupply(const std::string& type) {
    return type == "Mains" || type.starts_with("USB") || type == "Wireless" || type == "BrickID";
}

} // namespace

bool isOnBatteryPower(const std::filesystem::path& powerSupplies) {
    std::error_code error;
    bool isBatteryDischarging = false;
    for (std::filesystem::directory_iterator entry(powerSupplies, error), end; !error && entry != end;
         entry.increment(error)) {
        const auto type = attribute(entry->path(), "type");
        if (!type) continue;
        if (isExternalSupply(*type)) {
            if (attribute(entry->path(), "online") == "1") return false;
        } else if (*type == "Battery") {
            if (attribute(entry->path(), "scope") == "Device") continue;
            if (attribute(entry->path(), "status") == "Discharging") isBatteryDischarging = true;
        }
    }
    return isBatteryDischarging;
}

} // namespace grubin
