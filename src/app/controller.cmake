find_package(Qt6 REQUIRED COMPONENTS DBus)
# The application controller and the tovlin-notch executable.
tovlin_add_library(tovlin_controller
  SOURCES app_delegate.cpp app_delegate.h notch_content.cpp notch_content.h tray_icon.cpp tray_icon.h
          desktop_settings.cpp desktop_settings.h app_icon.qrc settings_window.cpp settings_window.h
          full_screen_watcher.cpp full_screen_watcher.h desktop_notifier.cpp desktop_notifier.h
  LIBS Qt6::Core Qt6::Gui Qt6::Widgets Qt6::DBus QCoro6::Core PkgConfig::TOVLIN_XCB tovlin_platform tovlin_backend tovlin_notch_model tovlin_match
       tovlin_picks_window tovlin_notch_views tovlin_notch_menu tovlin_ui_host)

# The backend of a process with none configured: the simulated server, in-process.
tovlin_add_library(tovlin_builtin_backend
  SOURCES builtin_backend.cpp builtin_backend.h
  LIBS Qt6::Core tovlin_backend tovlin_server tovlin_platform)
target_compile_definitions(tovlin_builtin_backend PRIVATE TOVLIN_BUILD_BACKEND_URL="${TOVLIN_BACKEND_URL}")

add_executable(tovlin-notch main.cpp)
target_link_libraries(tovlin-notch PRIVATE tovlin_controller tovlin_builtin_backend tovlin_settings Qt6::Network)
target_compile_definitions(tovlin-notch PRIVATE TOVLIN_DEFAULT_STORE_PAGE_URL="${TOVLIN_STORE_PAGE_URL}")
