# The island fields of the notch model hold the match state record.
target_link_libraries(tovlin_notch_model PUBLIC tovlin_match)
