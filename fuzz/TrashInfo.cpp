// .trashinfo files on removable volumes are written by whoever prepared the volume.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Trash/TrashInfo.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto date = grubin::parseTrashInfoDeletionDate(text)) {
        if (date->month < 1 || date->month > 12 || date->day < 1 || date->day > 31 || date->hour > 23 ||
            date->minute > 59 || date->second > 59) {
            __builtin_trap();
        }
    }
    return 0;
}
