# The picks window. Its rules (lists, search, summary) are QtCore only.
tovlin_add_library(tovlin_picks_lists
  SOURCES pick_row.h pick_lists.cpp pick_lists.h pick_search.cpp pick_search.h picks_summary.cpp picks_summary.h
  LIBS Qt6::Core tovlin_backend_records)

# Rows take their images from the view layer's cache.
tovlin_add_library(tovlin_picks_window
  SOURCES pick_images.h cached_pick_images.cpp pick_list_model.cpp pick_list_model.h
          pick_row_delegate.cpp pick_row_delegate.h pick_tree.cpp pick_tree.h
          picks_view.cpp picks_view.h picks_window.cpp picks_window.h
  LIBS Qt6::Widgets QCoro6::Core tovlin_picks tovlin_picks_lists tovlin_backend tovlin_ui)
