#pragma once

#include <filesystem>

namespace grubin {

/// Whether the kernel's power supplies (/sys/class/power_supply) say the machine runs on its
/// battery: no external supply is online and a system battery discharges. A device's own
/// battery (a mouse's) does not count; a missing or unreadable folder means mains power.
bool isOnBatteryPower(const std::filesystem::path& powerSupplies = "/sys/class/power_supply");

} // namespace grubin
