# The notch views need the notch model and its views.
target_link_libraries(tovlin_tool_commands PUBLIC tovlin_notch_views tovlin_settings)
