# The per-user settings store and the one-time copy from the former settings domain (QtCore only).
tovlin_add_library(tovlin_settings
  SOURCES settings_store.cpp settings_store.h settings_watch.cpp settings_watch.h settings_migration.cpp settings_migration.h
  LIBS Qt6::Core)
target_compile_definitions(tovlin_settings PRIVATE
  TOVLIN_FORMER_SETTINGS_DOMAIN_NAME="${TOVLIN_FORMER_SETTINGS_DOMAIN}")
