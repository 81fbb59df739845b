# Options the build scripts turn on to build faster: a shared precompiled header
# and the lld linker.
#
# One precompiled header of QtCore and QtGui, shared by every target: most of a
# translation unit's compile time here is parsing Qt (a test pulls both through
# <QtTest>). GCC takes a shared header only where every macro it was built with
# is defined the same way, so it is built with QtCore's definitions alone (every
# target links QtCore) and with QtGui's include path but not its definitions.
# The build scripts turn it on (GCC only); a plain configure leaves it off, so
# that build still catches a file that forgets an include.
include_guard(GLOBAL)
option(TOVLIN_PCH "Share one precompiled header of QtCore and QtGui across the targets (GCC)" OFF)
if(TOVLIN_PCH AND (NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR TOVLIN_FUZZ))
  message(STATUS "TOVLIN_PCH is for GCC builds without TOVLIN_FUZZ; building without it")
  set(TOVLIN_PCH OFF)
endif()

if(TOVLIN_PCH)
  # ccache compiles a file that uses a precompiled header, uncached, unless told
  # to allow for one.
  if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache$")
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        ${CMAKE_CXX_COMPILER_LAUNCHER})
  endif()
  # A target the shared header does not fit says so instead of quietly parsing Qt.
  add_compile_options(-Winvalid-pch)
  file(WRITE ${CMAKE_BINARY_DIR}/tovlin_qt_pch.cpp "// Builds the shared precompiled header.\n")
  add_library(tovlin_qt_pch STATIC ${CMAKE_BINARY_DIR}/tovlin_qt_pch.cpp)
  set_target_properties(tovlin_qt_pch PROPERTIES AUTOMOC OFF AUTORCC OFF UNITY_BUILD OFF)
  target_link_libraries(tovlin_qt_pch PRIVATE Qt6::Core)
  target_include_directories(tovlin_qt_pch SYSTEM PRIVATE $<TARGET_PROPERTY:Qt6::Gui,INTERFACE_INCLUDE_DIRECTORIES>)
  target_precompile_headers(tovlin_qt_pch PRIVATE <QtCore/QtCore> <QtGui/QtGui>)
endif()

# A target whose headers declare no QObject (a test includes its own moc output)
# gets an empty moc collection file; loading the shared header would cost it
# seconds for nothing. AUTOMOC reads the headers listed and those beside a source.
function(tovlin_skip_pch_for_empty_moc t)
  get_target_property(automoc ${t} AUTOMOC)
  if(NOT automoc)
    return()
  endif()
  get_target_property(sources ${t} SOURCES)
  get_target_property(src_dir ${t} SOURCE_DIR)
  get_target_property(bin_dir ${t} BINARY_DIR)
  foreach(src IN LISTS sources)
    cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${src_dir})
    cmake_path(REPLACE_EXTENSION src LAST_ONLY .h OUTPUT_VARIABLE header)
    if(EXISTS ${header})
      file(STRINGS ${header} declares REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
      if(declares)
        return()
      endif()
    endif()
  endforeach()
  set_source_files_properties(${bin_dir}/${t}_autogen/mocs_compilation.cpp
    TARGET_DIRECTORY ${t} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# Every C++ target under `dir` reuses the shared header.
function(tovlin_share_pch dir)
  if(NOT TOVLIN_PCH)
    return()
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    # rcc_object_*: the stub that rcc fills with a big resource's bytes.
    if(t STREQUAL "tovlin_qt_pch" OR t MATCHES "^rcc_object_" OR NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE|OBJECT_LIBRARY|SHARED_LIBRARY)$")
      continue()
    endif()
    target_precompile_headers(${t} REUSE_FROM tovlin_qt_pch)
    tovlin_skip_pch_for_empty_moc(${t})
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    tovlin_share_pch(${sub})
  endforeach()
endfunction()

# Linking some eighty test programs with full debug info is a good part of a
# cold build; lld does it several times faster than the default linker. The
# build scripts turn it on where lld is installed.
option(TOVLIN_LLD "Link with lld" OFF)
if(TOVLIN_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld TOVLIN_HAVE_LLD)
  if(TOVLIN_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()
