# Screens, panels and the desktop integration of the accessory process.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TOVLIN_XCB REQUIRED IMPORTED_TARGET GLOBAL xcb xcb-shape)

tovlin_add_library(tovlin_platform
  SOURCES notch_size.cpp notch_size.h notch_screen.cpp notch_screen.h
          x11_shape.cpp x11_shape.h notch_panel.cpp notch_panel.h
          panel_manager.cpp panel_manager.h stdout_log.cpp stdout_log.h session_platform.cpp session_platform.h
          single_instance.cpp single_instance.h login_item.cpp login_item.h
          version_compare.cpp version_compare.h update_feed.cpp update_feed.h
          update_checker.cpp update_checker.h update_prompt.cpp update_prompt.h app_version.h
  LIBS Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network QCoro6::Core QCoro6::Network
       PkgConfig::TOVLIN_XCB tovlin_settings tovlin_core)
target_compile_definitions(tovlin_platform PUBLIC TOVLIN_APP_VERSION="${PROJECT_VERSION}")
