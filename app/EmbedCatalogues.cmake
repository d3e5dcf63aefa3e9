# Writes OUTPUT, a C++ source holding every SOURCE_DIR/<name>.po as bytes, so that the program
# carries its catalogues and never looks for them at run time; the program reads them itself.
# Usage: cmake -DSOURCE_DIR=<po folder> -DOUTPUT=<file.cpp> -P EmbedCatalogues.cmake

file(GLOB catalogues RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.po)
list(SORT catalogues)

string(REPEAT "0x..," 16 bytesPerLine)
set(arrays "")
set(entries "")
set(index 0)
foreach(catalogue IN LISTS catalogues)
  string(REGEX REPLACE "\\.po$" "" name "${catalogue}")
  file(READ ${SOURCE_DIR}/${catalogue} bytes HEX)
  string(LENGTH "${bytes}" hexLength)
  math(EXPR size "${hexLength} / 2")
  # A zero byte at the end keeps an empty file a valid array; it is not part of the text.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}00")
  string(REGEX REPLACE "(${bytesPerLine})" "\\1\n    " bytes "${bytes}")
  string(APPEND arrays "constexpr unsigned char catalogue${index}[] = {\n    ${bytes}};\n")
  string(APPEND entries "        {\"${name}\", text(catalogue${index}, ${size})},\n")
  math(EXPR index "${index} + 1")
endforeach()

file(WRITE ${OUTPUT} "// Made by EmbedCatalogues.cmake from po/; edit the catalogues instead.
#include <array>

#include \"Support/Localization/StringTable.hpp\"

namespace grubin {
namespace {

${arrays}
std::string_view text(const unsigned char* bytes, std::size_t size) {
    return std::string_view(reinterpret_cast<const char*>(bytes), size);
}

} // namespace

std::span<const EmbeddedCatalogue> embeddedCatalogues() {
    static const std::array<EmbeddedCatalogue, ${index}> catalogues{{
${entries}    }};
    return catalogues;
}

} // namespace grubin
")
