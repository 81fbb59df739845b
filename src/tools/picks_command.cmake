# `tovlin picks` opens the picks window, with the built-in backend when none is configured.
target_link_libraries(tovlin_tool_commands PUBLIC tovlin_picks_window tovlin_server Qt6::Widgets)
