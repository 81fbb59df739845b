find_package(PkgConfig REQUIRED)
pkg_check_modules(TOVLIN_TEST_XCB REQUIRED IMPORTED_TARGET GLOBAL xcb xcb-shape)
add_library(tovlin_test_x11 STATIC xvfb_server.cpp xvfb_server.h x11_probe.cpp x11_probe.h)
target_include_directories(tovlin_test_x11 PUBLIC ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(tovlin_test_x11 PUBLIC Qt6::Gui PkgConfig::TOVLIN_TEST_XCB)

tovlin_add_test(NAME tst_notch_panels GUI SOURCES tst_notch_panels.cpp
  LIBS tovlin_platform tovlin_test_x11 Qt6::Widgets)

tovlin_add_test(NAME tst_notch_size SOURCES tst_notch_size.cpp LIBS tovlin_platform)
tovlin_add_test(NAME tst_login_item SOURCES tst_login_item.cpp LIBS tovlin_platform)
tovlin_add_test(NAME tst_accessory SOURCES tst_accessory.cpp LIBS tovlin_platform)
tovlin_add_test(NAME tst_update_check SOURCES tst_update_check.cpp LIBS tovlin_platform Qt6::HttpServer)
