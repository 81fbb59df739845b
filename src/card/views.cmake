# The match card's views, on the view layer: one file per section and the frame.
tovlin_add_library(tovlin_card
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/card_environment.h
    ${CMAKE_CURRENT_LIST_DIR}/card_context.h ${CMAKE_CURRENT_LIST_DIR}/card_context.cpp
    ${CMAKE_CURRENT_LIST_DIR}/card_sections.h
    ${CMAKE_CURRENT_LIST_DIR}/card_status_row.cpp
    ${CMAKE_CURRENT_LIST_DIR}/card_matchup.cpp
    ${CMAKE_CURRENT_LIST_DIR}/card_match_note_view.cpp
    ${CMAKE_CURRENT_LIST_DIR}/card_over_block.cpp
    ${CMAKE_CURRENT_LIST_DIR}/card_moment_line.cpp
    ${CMAKE_CURRENT_LIST_DIR}/card_players_row.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fenwa_expo_lock_screen.h ${CMAKE_CURRENT_LIST_DIR}/fenwa_expo_lock_screen.cpp
  LIBS tovlin_card_rules tovlin_island tovlin_scoreboard_views tovlin_match tovlin_design tovlin_ui Qt6::Core Qt6::Gui)
