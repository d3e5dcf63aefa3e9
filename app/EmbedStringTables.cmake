# Writes OUTPUT, a C++ source holding every SOURCE_DIR/<language>.lproj/Localizable.json as bytes,
# so that the program carries its string tables and never looks for them at run time.
# Usage: cmake -DSOURCE_DIR=<folder> -DOUTPUT=<file.cpp> -P EmbedStringTables.cmake

file(GLOB tables RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.lproj/Localizable.json)
list(SORT tables)

string(REPEAT "0x..," 16 bytesPerLine)
set(arrays "")
set(entries "")
set(index 0)
foreach(table IN LISTS tables)
  string(REGEX REPLACE "\\.lproj/Localizable\\.json$" "" language "${table}")
  file(READ ${SOURCE_DIR}/${table} bytes HEX)
  string(LENGTH "${bytes}" hexLength)
  math(EXPR size "${hexLength} / 2")
  # A zero byte at the end keeps an empty file a valid array; it is not part of the text.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}00")
  string(REGEX REPLACE "(${bytesPerLine})" "\\1\n    " bytes "${bytes}")
  string(APPEND arrays "constexpr unsigned char table${index}[] = {\n    ${bytes}};\n")
  string(APPEND entries "        {\"${language}\", text(table${index}, ${size})},\n")
  math(EXPR index "${index} + 1")
endforeach()

file(WRITE ${OUTPUT} "// Made by EmbedStringTables.cmake from the .lproj folders; edit those instead.
#include <array>

#include \"Support/Localization/StringTable.hpp\"

namespace grubin {
namespace {

${arrays}
std::string_view text(const unsigned char* bytes, std::size_t size) {
    return std::string_view(reinterpret_cast<const char*>(bytes), size);
}

} // namespace

std::span<const EmbeddedStringTable> embeddedStringTables() {
    static const std::array<EmbeddedStringTable, ${index}> tables{{
${entries}    }};
    return tables;
}

} // namespace grubin
")
