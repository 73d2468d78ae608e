# SPDX-License-Identifier: GPL-3.0-or-later
# The game's layers. Each is one static library, krablo_NAME, built from the .cpp files of its
# folders. A layer's sources are compiled against one include directory of the build tree that
# holds links to the headers of its own folders and of every layer below it, and nothing else:
# the source root is on no layer's include path, so `#include "shell/switches.h"` from a layer
# under the shell is a header that is not there, and the build stops on it.
#
#   krablo_layer(NAME DIRS folder... [BELOW layer...] [SOURCES extra.cpp...])
#
# BELOW names the layers directly under it; it sees theirs and what they see. SOURCES adds
# files beyond the folders' own .cpp files (generated ones).

set(KRABLO_LAYER_ROOT ${CMAKE_BINARY_DIR}/layers)

# A fresh configure starts from no links, so a header moved or removed leaves none behind.
file(REMOVE_RECURSE ${KRABLO_LAYER_ROOT})

function(krablo_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 LAYER "" "" "DIRS;BELOW;SOURCES")
  set(visible ${LAYER_DIRS})
  foreach(below ${LAYER_BELOW})
    get_property(below_visible GLOBAL PROPERTY KRABLO_LAYER_VISIBLE_${below})
    if(NOT below_visible)
      message(FATAL_ERROR "krablo_layer(${name}): layer ${below} is not defined (yet)")
    endif()
    list(APPEND visible ${below_visible})
  endforeach()
  list(REMOVE_DUPLICATES visible)

  # Headers only, and only a folder's own: platform/'s hosts in its subfolders stay unseen.
  set(include_dir ${KRABLO_LAYER_ROOT}/${name})
  foreach(dir ${visible})
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.h ${CMAKE_SOURCE_DIR}/${dir}/*.inc)
    file(MAKE_DIRECTORY ${include_dir}/${dir})
    foreach(header ${headers})
      get_filename_component(file_name ${header} NAME)
      file(CREATE_LINK ${header} ${include_dir}/${dir}/${file_name} SYMBOLIC)
    endforeach()
  endforeach()

  set(sources ${LAYER_SOURCES})
  foreach(dir ${LAYER_DIRS})
    file(GLOB dir_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${dir_sources})
  endforeach()
  add_library(krablo_${name} STATIC ${sources})
  target_include_directories(krablo_${name} PUBLIC ${include_dir})
  list(TRANSFORM LAYER_BELOW PREPEND krablo_ OUTPUT_VARIABLE below_libraries)
  target_link_libraries(krablo_${name} PUBLIC ${below_libraries})

  set_property(GLOBAL PROPERTY KRABLO_LAYER_VISIBLE_${name} ${visible})
  set_property(GLOBAL APPEND PROPERTY KRABLO_LAYERS ${name})
  set_property(GLOBAL PROPERTY KRABLO_LAYER_DIRS_${name} ${LAYER_DIRS})
endfunction()

# A test that each layer sees a header of every folder at or below it and none of a folder
# above it: one small file a folder, compiled with the include path the layer's library has.
function(krablo_add_layer_test test_name)
  get_property(layers GLOBAL PROPERTY KRABLO_LAYERS)
  set(manifest ${CMAKE_CURRENT_BINARY_DIR}/${test_name}.layers.cmake)
  set(text "set(LAYERS ${layers})\n")
  set(folders)
  foreach(layer ${layers})
    get_property(visible GLOBAL PROPERTY KRABLO_LAYER_VISIBLE_${layer})
    get_property(dirs GLOBAL PROPERTY KRABLO_LAYER_DIRS_${layer})
    string(APPEND text "set(VISIBLE_${layer} ${visible})\n")
    string(APPEND text "set(INCLUDES_${layer} \"$<TARGET_PROPERTY:krablo_${layer},INCLUDE_DIRECTORIES>\")\n")
    list(APPEND folders ${dirs})
  endforeach()
  string(APPEND text "set(FOLDERS ${folders})\n")
  foreach(folder ${folders})
    file(GLOB headers RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/${folder}/*.h)
    list(SORT headers)
    list(GET headers 0 header)
    string(APPEND text "set(HEADER_${folder} ${header})\n")
  endforeach()
  file(GENERATE OUTPUT ${manifest} CONTENT "${text}")
  add_test(NAME ${test_name}
           COMMAND ${CMAKE_COMMAND} -DMANIFEST=${manifest}
                   -DCOMPILER=${CMAKE_CXX_COMPILER} -DPROBES=${CMAKE_CURRENT_BINARY_DIR}/${test_name}.probes
                   -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake)
endfunction()
