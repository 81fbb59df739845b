tovlin_add_test(NAME tst_app_delegate SOURCES tst_app_delegate.cpp scripted_backend.h
  LIBS tovlin_controller Qt6::Network)
