# `tovlin render` draws views, so the tool links the view layer and the views.
# Each <name>_render_views.cpp adds views to its table (static registration,
# kept by the object library); a <name>_render_views.cmake links what it needs.
file(GLOB TOVLIN_RENDER_VIEW_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_render_views.cpp)
target_sources(tovlin_tool_commands PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/render_view_table.h ${CMAKE_CURRENT_LIST_DIR}/render_view_table.cpp
  ${TOVLIN_RENDER_VIEW_SOURCES})
target_link_libraries(tovlin_tool_commands PUBLIC tovlin_island tovlin_ui Qt6::Gui)
file(GLOB TOVLIN_RENDER_VIEW_FRAGMENTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_render_views.cmake)
foreach(fragment IN LISTS TOVLIN_RENDER_VIEW_FRAGMENTS)
  include(${fragment})
endforeach()
