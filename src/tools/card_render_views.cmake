# The match card in its three modes.
target_link_libraries(tovlin_tool_commands PUBLIC tovlin_card)
