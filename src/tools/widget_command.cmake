# `tovlin widget` runs the widget's intents and queries, and opens the desktop team widget.
target_link_libraries(tovlin_tool_commands PUBLIC tovlin_widget tovlin_widget_window tovlin_builtin_backend)
