tovlin_add_test(NAME tst_scoreboard_views SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_scoreboard_views.cpp
  LIBS tovlin_scoreboard_views Qt6::Gui)
