# The application controller and the tovlin-notch executable.
tovlin_add_library(tovlin_controller
  SOURCES app_delegate.cpp app_delegate.h
  LIBS Qt6::Core Qt6::Gui Qt6::Widgets QCoro6::Core tovlin_platform tovlin_backend tovlin_notch_model tovlin_match)

add_executable(tovlin-notch main.cpp)
target_link_libraries(tovlin-notch PRIVATE tovlin_controller tovlin_settings Qt6::Network)
