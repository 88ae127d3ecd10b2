# How the system's libraries are built.
#
# Every source folder builds one library and sits on one layer; a library may link only
# libraries of lower layers, so dependencies run one way. Its headers are reached as
# "FOLDER/name.h" through an include folder of its own that holds nothing but FOLDER, so a
# target can include the headers of the libraries it links (and of theirs) and no others.
#
#   layer 0  os            platform/os          what the original platform provided
#   layer 1  os/qt         platform/os/qt       the Qt dialogs behind the prompter
#            cad           platform/cad         the CAD host stand-in
#            resources     src/resources        string tables
#   layer 2  drawing       src/drawing          drawing files read without the host
#   layer 3  packages      src/packages         the ZIP container and library packages
#   layer 4  preview       src/preview          thumbnails, bitmaps, image export
#            library       src/library          the library window's core, no widgets
#   layer 5  bridge        src/bridge           requests to the host's command line
#   layer 6  blockops      src/blockops         block operations in the drawing
#   layer 7  window        src/window           the library window's widgets
#   layer 8  plugin        src/plugin           the module the host loads
# Programs (cadhost, drawvault, tests, benchmarks, fuzz targets) stand above every layer.

set(DV_INCLUDE_ROOT "${CMAKE_BINARY_DIR}/include")

# dv_library(NAME FOLDER folder LAYER n [SHARED|MODULE] [WIDGETS] SOURCES ... LIBS ...)
# A library of the system built from the current source folder. Without WIDGETS it is a core
# library and linking QtWidgets into it is refused.
function(dv_library name)
  cmake_parse_arguments(ARG "SHARED;MODULE;WIDGETS" "FOLDER;LAYER" "SOURCES;LIBS" ${ARGN})
  if(NOT DEFINED ARG_FOLDER OR NOT DEFINED ARG_LAYER)
    message(FATAL_ERROR "dv_library(${name}) needs FOLDER and LAYER")
  endif()
  if(ARG_SHARED)
    add_library(${name} SHARED ${ARG_SOURCES})
  elseif(ARG_MODULE)
    add_library(${name} MODULE ${ARG_SOURCES})
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  set_target_properties(${name} PROPERTIES DV_LAYER ${ARG_LAYER} DV_FOLDER ${ARG_FOLDER})
  foreach(lib IN LISTS ARG_LIBS)
    if(lib MATCHES "Widgets" AND NOT ARG_WIDGETS)
      message(FATAL_ERROR "${name} is a core library and must not link ${lib}")
    endif()
    if(TARGET ${lib})
      get_target_property(libLayer ${lib} DV_LAYER)
      if(libLayer AND NOT libLayer LESS ARG_LAYER)
        get_target_property(libFolder ${lib} DV_FOLDER)
        message(FATAL_ERROR "${ARG_FOLDER} (layer ${ARG_LAYER}) must not use ${libFolder} "
                            "(layer ${libLayer}): dependencies run downwards only")
      endif()
    endif()
  endforeach()
  if(ARG_MODULE)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  else()
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  endif()
  dv_expose_folder(${name} ${ARG_FOLDER})
endfunction()

# dv_core_library(NAME FOLDER folder LAYER n [SHARED] SOURCES ... LIBS ...)
function(dv_core_library name)
  dv_library(${name} ${ARGN})
endfunction()

# Gives NAME (and whoever links it) the headers of the current source folder as "FOLDER/".
# A module exposes nothing: only its own sources include its headers.
function(dv_expose_folder name folder)
  set(root "${DV_INCLUDE_ROOT}/${name}")
  get_filename_component(parent "${root}/${folder}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${root}/${folder}" SYMBOLIC)
  get_target_property(type ${name} TYPE)
  if(type STREQUAL "MODULE_LIBRARY" OR type STREQUAL "EXECUTABLE")
    target_include_directories(${name} PRIVATE "${root}")
  else()
    target_include_directories(${name} PUBLIC "${root}")
  endif()
endfunction()

# dv_test(NAME SOURCES ... LIBS ...): one GoogleTest executable, registered with CTest.
function(dv_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_compile_definitions(${name} PRIVATE
    DV_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    DV_CORPUS_DIR="${PROJECT_SOURCE_DIR}/../shared/corpus"
    DV_BIN_DIR="${DRAWVAULT_OUT}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
