# Installs the build into a fresh prefix and checks that a desktop finds what it looks for there:
# the program and its launcher, the desktop entry, and the icon the entry names at every size.
# Run with -DBUILD_DIR=<build> -DPREFIX=<scratch prefix>.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

set(missing "")
foreach(program grubin grubin-launcher)
  if(NOT EXISTS "${PREFIX}/bin/${program}")
    list(APPEND missing "bin/${program}")
  endif()
endforeach()

set(entry "${PREFIX}/share/applications/app.grubin.Grubin.desktop")
if(NOT EXISTS "${entry}")
  list(APPEND missing "share/applications/app.grubin.Grubin.desktop")
else()
  file(STRINGS "${entry}" icon_line REGEX "^Icon=")
  if(NOT icon_line STREQUAL "Icon=app.grubin.Grubin")
    message(FATAL_ERROR "The desktop entry names \"${icon_line}\", not the installed icon")
  endif()
endif()

foreach(size 16 22 24 32 48 64 96 128 256 512)
  set(icon "share/icons/hicolor/${size}x${size}/apps/app.grubin.Grubin.png")
  if(NOT EXISTS "${PREFIX}/${icon}")
    list(APPEND missing "${icon}")
  endif()
endforeach()

if(missing)
  list(JOIN missing "\n  " listed)
  message(FATAL_ERROR "Not installed:\n  ${listed}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
