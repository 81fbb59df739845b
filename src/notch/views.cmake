# The island fields of the notch model hold the match state record.
target_link_libraries(tovlin_notch_model PUBLIC tovlin_match)

# The notch overlay view, the game pill and the opened notch's chooser of the
# match card or the island content, on the view layer.
tovlin_add_library(tovlin_notch_views
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fenwa_di_expanded.cpp ${CMAKE_CURRENT_LIST_DIR}/fenwa_di_expanded.h
          ${CMAKE_CURRENT_LIST_DIR}/live_game_pill.cpp ${CMAKE_CURRENT_LIST_DIR}/live_game_pill.h
          ${CMAKE_CURRENT_LIST_DIR}/notch_view.cpp ${CMAKE_CURRENT_LIST_DIR}/notch_view.h
  LIBS tovlin_notch_model tovlin_card tovlin_island tovlin_scoreboard_views tovlin_design tovlin_ui Qt6::Gui)

# The notch's menu (a native QMenu).
tovlin_add_library(tovlin_notch_menu
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/notch_menu.cpp ${CMAKE_CURRENT_LIST_DIR}/notch_menu.h
  LIBS tovlin_notch_model Qt6::Widgets)
