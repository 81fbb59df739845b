tovlin_add_test(NAME tst_pick_lists SOURCES tst_pick_lists.cpp LIBS tovlin_picks_lists)
