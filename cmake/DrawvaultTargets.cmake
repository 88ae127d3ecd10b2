# dv_core_library(NAME [SHARED] SOURCES ... LIBS ...)
# A core library of the system. Core libraries must not use widgets: linking QtWidgets into
# one is refused here, so a widget dependency in the engine layer fails the build.
function(dv_core_library name)
  cmake_parse_arguments(ARG "SHARED" "" "SOURCES;LIBS" ${ARGN})
  if(ARG_SHARED)
    add_library(${name} SHARED ${ARG_SOURCES})
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  foreach(lib IN LISTS ARG_LIBS)
    if(lib MATCHES "Widgets")
      message(FATAL_ERROR "${name} is a core library and must not link ${lib}")
    endif()
  endforeach()
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/platform")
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
