tovlin_add_test(NAME tst_card_views SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_card_views.cpp LIBS tovlin_card Qt6::Gui)
tovlin_add_test(NAME tst_card_render SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_card_render.cpp
  LIBS tovlin_tool_commands tovlin_tool_core Qt6::Gui)
target_compile_definitions(tst_card_render PRIVATE TOVLIN_CARD_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/fixtures")
