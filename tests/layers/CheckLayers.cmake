# Fails when a file of app/ includes a folder above its own. The folders are listed from the
# bottom up; a file may include its own folder and those listed before it, so no two folders
# include each other and no circle runs between them.
# Usage: cmake -DSOURCE_DIR=<app folder> -P CheckLayers.cmake

set(layers
  # Texts, their languages and formatters.
  Support/Localization Support/Formatting
  # The synthesized sounds.
  Audio
  # The display-free art over Cairo; the truck's show cues its sounds.
  Rendering/Canvas Rendering/Layers Rendering/Artwork Rendering/Rig Rendering/Sprites
  Rendering/Effects Rendering/Truck
  # The application model and the services it asks for.
  Model
  # X11, D-Bus, GSettings and the sound devices.
  Platform/X11 Platform/Display Platform/Input Platform/Windows Platform/Panel
  Platform/Permissions Platform/System
  # The overlay above every screen.
  Overlay
  # The windows and their parts.
  UI/Theme UI/Components UI/TrashViews UI/MenuBar UI/DesktopBin UI/Onboarding UI/Sections
  UI/MainWindow
  # The composition root, the entry, the render modes and the instance server.
  Shell)

# The layer of a path under app/, as its index in `layers`; -1 when no layer holds it.
function(layer_of path out)
  set(found -1)
  set(index 0)
  foreach(layer IN LISTS layers)
    string(LENGTH "${layer}/" length)
    string(SUBSTRING "${path}" 0 ${length} head)
    if(head STREQUAL "${layer}/")
      set(found ${index})
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.hpp ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.inc)
set(faults "")
foreach(source IN LISTS sources)
  layer_of("${source}" own)
  if(own EQUAL -1)
    string(APPEND faults "\n  ${source} lies in no layer")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^#include \"[^\"]+\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
    # Headers of the core library and generated ones are below every layer.
    if(NOT EXISTS ${SOURCE_DIR}/${included})
      continue()
    endif()
    layer_of("${included}" theirs)
    if(theirs GREATER own)
      list(GET layers ${own} ownName)
      list(GET layers ${theirs} theirName)
      string(APPEND faults "\n  ${source} (${ownName}) includes ${included} (${theirName}, above it)")
    endif()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Includes that go up the layers:${faults}")
endif()
list(LENGTH sources count)
message(STATUS "${count} files include only their own layer and those below it")
