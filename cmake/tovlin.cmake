# tovlin_add_test(NAME <name> SOURCES <files...> LIBS <targets...> [GUI] [TIMEOUT <s>] [LABELS <l...>])
# A Qt Test executable registered with CTest. Tests run offscreen unless GUI is
# given, in which case they need a real X display (see scripts/test, which runs
# ctest under Xvfb).
function(tovlin_add_test)
  cmake_parse_arguments(T "GUI" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  if(TOVLIN_SANITIZE)
    # Instrumented, unoptimised code runs several times slower.
    math(EXPR T_TIMEOUT "${T_TIMEOUT} * 6")
  endif()
  set(env "QT_QPA_PLATFORM=offscreen")
  if(T_GUI)
    set(env "QT_QPA_PLATFORM=xcb")
    list(APPEND T_LABELS gui)
  endif()
  if(TOVLIN_SANITIZE)
    # QtTest's own watchdog stops a test function after five minutes; give it the
    # test's longer time-out too.
    math(EXPR function_timeout_ms "${T_TIMEOUT} * 1000")
    list(APPEND env "QTEST_FUNCTION_TIMEOUT=${function_timeout_ms}")
  endif()
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${env}" LABELS "${T_LABELS}")
  if(T_GUI)
    # Window tests share the pointer and the stacking order of one display.
    set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK x11_display)
  endif()
endfunction()

# tovlin_add_library(<name> SOURCES <files...> [PUBLIC <targets...>] [PRIVATE <targets...>])
# A static library of one subsystem; headers are included as "sub/file.h" from src/.
# PUBLIC: what the library's headers include; PRIVATE: what only its sources use.
function(tovlin_add_library name)
  cmake_parse_arguments(L "" "" "SOURCES;PUBLIC;PRIVATE;LIBS" ${ARGN})
  if(L_LIBS)
    message(FATAL_ERROR "tovlin_add_library(${name}): say PUBLIC for what its headers include and PRIVATE for the rest, not LIBS")
  endif()
  add_library(${name} STATIC ${L_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${L_PUBLIC} PRIVATE ${L_PRIVATE})
endfunction()
