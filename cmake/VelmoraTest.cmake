# velmora_add_test(<name> SOURCES <files...> LIBRARIES <targets...> [GUI | REAL_DISPLAY] [LABELS <labels...>])
#
# Builds one Qt Test executable and registers it with CTest. GUI tests run on
# Qt's offscreen platform so that they need no display. REAL_DISPLAY tests
# need windows that are activated as on a desktop, and Qt's own dialogs: they
# run on a private X server with a window manager (tests/support/with_x_display.sh),
# so only where X11 is the platform (Linux).
find_package(Qt6 REQUIRED COMPONENTS Test)

function(velmora_add_test name)
  cmake_parse_arguments(ARG "GUI;REAL_DISPLAY" "TIMEOUT" "SOURCES;LIBRARIES;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE velmora_flags Qt6::Test velmora_test_support ${ARG_LIBRARIES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  if(ARG_REAL_DISPLAY)
    add_test(NAME ${name} COMMAND bash ${PROJECT_SOURCE_DIR}/tests/support/with_x_display.sh $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set(env "QT_QPA_PLATFORM=offscreen")
  if(ARG_REAL_DISPLAY)
    set(env "")
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "${env}"
    TIMEOUT ${ARG_TIMEOUT}
    LABELS "${ARG_LABELS}")
endfunction()
