tovlin_add_test(NAME tst_app_delegate SOURCES tst_app_delegate.cpp scripted_backend.h
  LIBS tovlin_controller Qt6::Network)
tovlin_add_test(NAME tst_builtin_backend SOURCES tst_builtin_backend.cpp
  LIBS tovlin_controller tovlin_builtin_backend Qt6::Network)
tovlin_add_test(NAME tst_notch_content GUI SOURCES tst_notch_content.cpp
  LIBS tovlin_controller tovlin_test_x11)
tovlin_add_test(NAME tst_notch_run GUI SOURCES tst_notch_run.cpp LIBS tovlin_test_x11)
target_compile_definitions(tst_notch_run PRIVATE TOVLIN_NOTCH_EXE="$<TARGET_FILE:tovlin-notch>")
add_dependencies(tst_notch_run tovlin-notch)

find_package(Qt6 REQUIRED COMPONENTS DBus)
add_library(tovlin_test_dbus STATIC session_bus.cpp session_bus.h)
target_include_directories(tovlin_test_dbus PUBLIC ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(tovlin_test_dbus PUBLIC Qt6::Core)
tovlin_add_test(NAME tst_tray_icon SOURCES tst_tray_icon.cpp scripted_backend.h
  LIBS tovlin_controller tovlin_test_dbus tovlin_test_x11 Qt6::DBus Qt6::Network)
tovlin_add_test(NAME tst_settings_window SOURCES tst_settings_window.cpp scripted_backend.h
  LIBS tovlin_controller tovlin_test_x11 Qt6::Network)
tovlin_add_test(NAME tst_full_screen SOURCES tst_full_screen.cpp scripted_backend.h
  LIBS tovlin_controller tovlin_test_x11 Qt6::Network)
tovlin_add_test(NAME tst_notifications SOURCES tst_notifications.cpp scripted_backend.h
  LIBS tovlin_controller tovlin_test_dbus tovlin_test_x11 Qt6::DBus Qt6::Network)
