// The mount table's paths and labels come from whoever named the mounted volumes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Trash/MountTable.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    const auto volumes = grubin::MountTable::fromText(std::move(text)).volumes();
    if (!volumes) __builtin_trap();
    for (const auto& volume : *volumes) {
        if (volume.mountPoint.empty() || volume.mountPoint.string().front() != '/') __builtin_trap();
    }
    return 0;
}
