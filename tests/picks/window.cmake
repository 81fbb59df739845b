tovlin_add_test(NAME tst_pick_lists SOURCES tst_pick_lists.cpp LIBS tovlin_picks_lists)
tovlin_add_test(NAME tst_picks_window SOURCES tst_picks_window.cpp picker_server.h
  LIBS tovlin_picks_window Qt6::HttpServer Qt6::Network)
