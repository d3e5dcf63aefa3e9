// grubin-po-template PO_FOLDER: remakes the template grubin.pot and English's own catalogue en.po
// in PO_FOLDER from the keys the program looks up and the English texts written in en.po.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "Support/Localization/CatalogueTemplate.hpp"
#include "Support/Localization/TextKeys.hpp"

namespace {

// Reads the whole file as raw bytes and returns nullopt only when it cannot be opened, so an empty
// file gives an empty string.
std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Truncation replaces any earlier content, and the result is the stream state after the flush, so
// both a failed open and a failed write report false.
bool writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    return static_cast<bool>(file.flush());
}

} // namespace

int main(int argc, char** argv) {
    // A wrong argument count exits with 2, kept apart from the status 1 used for read, parse and
    // write failures.
    if (argc != 2) {
        std::cerr << "usage: grubin-po-template PO_FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const std::filesystem::path englishPath = folder / "en.po";
    const auto englishText = readFile(englishPath);
    if (!englishText) {
        std::cerr << "grubin-po-template: cannot read " << englishPath << "\n";
        return 1;
    }
    // The English texts come from the existing en.po, so it must parse before anything is written;
    // a file that does not parse stops the run with both outputs untouched.
    const auto english = grubin::StringTable::parse(*englishText, grubin::AppLanguage::english);
    if (!english) {
        std::cerr << "grubin-po-template: " << englishPath << " is not a catalogue\n";
        return 1;
    }
    const std::vector<grubin::L10n::TextKey> keys = grubin::L10n::allTextKeys();
    // Both texts are built from the same keys and parsed English before either file is written, so
    // rewriting en.po cannot change what goes into grubin.pot. The template is written first, and
    // a failure on en.po leaves the new grubin.pot already in place.
    for (const auto& [name, text] : {std::pair{"grubin.pot", grubin::catalogueTemplate(keys, *english)},
                                     std::pair{"en.po", grubin::englishCatalogue(keys, *english)}}) {
        if (!writeFile(folder / name, text)) {
            std::cerr << "grubin-po-template: cannot write " << folder / name << "\n";
            return 1;
        }
    }
    return 0;
}
