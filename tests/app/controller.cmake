tovlin_add_test(NAME tst_app_delegate SOURCES tst_app_delegate.cpp scripted_backend.h
  LIBS tovlin_controller Qt6::Network)
tovlin_add_test(NAME tst_builtin_backend SOURCES tst_builtin_backend.cpp
  LIBS tovlin_controller tovlin_builtin_backend Qt6::Network)
tovlin_add_test(NAME tst_notch_content GUI SOURCES tst_notch_content.cpp
  LIBS tovlin_controller tovlin_test_x11)
tovlin_add_test(NAME tst_notch_run GUI SOURCES tst_notch_run.cpp LIBS tovlin_test_x11)
target_compile_definitions(tst_notch_run PRIVATE TOVLIN_NOTCH_EXE="$<TARGET_FILE:tovlin-notch>")
add_dependencies(tst_notch_run tovlin-notch)
