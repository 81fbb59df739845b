tovlin_add_test(NAME tst_notch_view SOURCES tst_notch_view.cpp LIBS tovlin_notch_views tovlin_ui_host)
tovlin_add_test(NAME tst_live_game_pill SOURCES tst_live_game_pill.cpp LIBS tovlin_notch_views tovlin_ui_host)
tovlin_add_test(NAME tst_view_renders SOURCES tst_view_renders.cpp LIBS tovlin_notch_views TIMEOUT 300)
target_compile_definitions(tst_view_renders PRIVATE TOVLIN_ISLAND_FIXTURES="${CMAKE_SOURCE_DIR}/tests/island/fixtures"
                                                   TOVLIN_NOTCH_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures")
