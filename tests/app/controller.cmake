tovlin_add_test(NAME tst_app_delegate SOURCES tst_app_delegate.cpp scripted_backend.h
  LIBS tovlin_controller Qt6::Network)
tovlin_add_test(NAME tst_builtin_backend SOURCES tst_builtin_backend.cpp
  LIBS tovlin_controller tovlin_builtin_backend Qt6::Network)
tovlin_add_test(NAME tst_notch_content GUI SOURCES tst_notch_content.cpp
  LIBS tovlin_controller tovlin_test_x11)
