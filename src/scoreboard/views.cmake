# The badge, strip and score views, built on the view layer.
tovlin_add_library(tovlin_scoreboard_views
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/design_ui.h ${CMAKE_CURRENT_LIST_DIR}/design_ui.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ball_by_ball_scoring.h ${CMAKE_CURRENT_LIST_DIR}/ball_by_ball_scoring.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ball_badge_strip_cluster_mode.h
    ${CMAKE_CURRENT_LIST_DIR}/ball_badge_wrapping_layout.h ${CMAKE_CURRENT_LIST_DIR}/ball_badge_wrapping_layout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/flexible_ball_by_ball_badge_strip.h ${CMAKE_CURRENT_LIST_DIR}/flexible_ball_by_ball_badge_strip.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scoreboard_number.h ${CMAKE_CURRENT_LIST_DIR}/scoreboard_number.cpp
    ${CMAKE_CURRENT_LIST_DIR}/score_block_team_side.h ${CMAKE_CURRENT_LIST_DIR}/score_block_team_side.cpp
    ${CMAKE_CURRENT_LIST_DIR}/score_block_appearance.h
    ${CMAKE_CURRENT_LIST_DIR}/score_block_size.h
    ${CMAKE_CURRENT_LIST_DIR}/super_over_row.h
    ${CMAKE_CURRENT_LIST_DIR}/super_over_block.h ${CMAKE_CURRENT_LIST_DIR}/super_over_block.cpp
    ${CMAKE_CURRENT_LIST_DIR}/score_block.h ${CMAKE_CURRENT_LIST_DIR}/score_block.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fenwa_test_score_block.h ${CMAKE_CURRENT_LIST_DIR}/fenwa_test_score_block.cpp
    ${CMAKE_CURRENT_LIST_DIR}/live_activity_compact_key.h
    ${CMAKE_CURRENT_LIST_DIR}/accent_safe_logo_image.h ${CMAKE_CURRENT_LIST_DIR}/accent_safe_logo_image.cpp
    ${CMAKE_CURRENT_LIST_DIR}/team_logo.h ${CMAKE_CURRENT_LIST_DIR}/team_logo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/la_team_lock_up.h ${CMAKE_CURRENT_LIST_DIR}/la_team_lock_up.cpp
  LIBS tovlin_scoreboard_rules tovlin_design tovlin_ui Qt6::Core Qt6::Gui)
