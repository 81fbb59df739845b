# Instrumented builds. TOVLIN_SANITIZE: the whole suite under AddressSanitizer and
# UndefinedBehaviorSanitizer (scripts/test-sanitized). TOVLIN_FUZZ: clang with
# libFuzzer coverage and ASan on every library, for the targets in fuzz/
# (scripts/fuzz), which add UBSan to the decoders they drive.
option(TOVLIN_SANITIZE "Build with ASan and UBSan" OFF)
option(TOVLIN_FUZZ "Build the libFuzzer targets (clang only)" OFF)

if(TOVLIN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(TOVLIN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TOVLIN_FUZZ needs clang (CXX=clang++)")
  endif()
  # Not UBSan everywhere: clang 14 cannot emit coroutine frames that carry both
  # UBSan checks and coverage counters ("Cannot represent a difference across sections").
  add_compile_options(-fsanitize=address,fuzzer-no-link -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
