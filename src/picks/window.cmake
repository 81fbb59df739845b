# The picks window. Its rules (lists, search, summary) are QtCore only.
tovlin_add_library(tovlin_picks_lists
  SOURCES pick_row.h pick_lists.cpp pick_lists.h pick_search.cpp pick_search.h picks_summary.cpp picks_summary.h
  LIBS Qt6::Core tovlin_pick_records)
