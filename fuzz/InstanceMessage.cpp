// Whatever a process of the same user writes to the instance socket, in whatever pieces, the
// running copy takes a message within bounds or nothing, never a crash, a hang or more memory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "Model/InstanceMessage.hpp"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The first byte sets how the rest arrives: in pieces of that many bytes plus one.
    const std::size_t piece = bytes.empty() ? 1 : static_cast<unsigned char>(bytes[0]) + 1;
    grubin::InstanceMessageReader reader;
    for (std::size_t offset = 0; offset < bytes.size(); offset += piece) reader.append(bytes.substr(offset, piece));
    const auto message = reader.finish();
    require(message == grubin::InstanceMessage::decode(bytes));
    if (!message) return 0;
    require(bytes.size() <= grubin::InstanceMessage::sizeLimit);
    // What was taken is sent again unchanged.
    require(grubin::InstanceMessage::decode(message->encode()) == message);
    return 0;
}
