# Common compile settings of every Veldra target.
#
# Numeric results are compared exactly in places, so floating-point
# contraction is off and -ffast-math is never used.
add_library(veldra_options INTERFACE)
target_compile_options(veldra_options INTERFACE
  -Wall -Wextra -Wpedantic
  -ffp-contract=off)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # Three warnings that gcc's set lacks, for what is meant here: a window
  # keeps the name of a member that Qt's own class hides (setModel),
  # GoogleTest's TYPED_TEST_SUITE takes no name generator, and the tests
  # assign containers to themselves to check that it keeps them whole.
  target_compile_options(veldra_options INTERFACE
    -Wno-overloaded-virtual -Wno-gnu-zero-variadic-macro-arguments -Wno-self-assign-overloaded)
endif()

# lld links the large test programs several times faster than the default
# linker, most of all with the sanitizers' and debug information's weight.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld VELDRA_HAVE_LLD)
if(VELDRA_HAVE_LLD)
  target_link_options(veldra_options INTERFACE -fuse-ld=lld)
endif()

if(VELDRA_SANITIZE)
  target_compile_options(veldra_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(veldra_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all)
  # Every program of the build starts with the runtime options it needs.
  target_sources(veldra_options INTERFACE
    "$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:${CMAKE_CURRENT_LIST_DIR}/sanitizeroptions.cpp>")
endif()

# The fuzz targets need libFuzzer, which only clang brings, and the
# sanitizers, which turn a silent fault into a finding.
option(VELDRA_FUZZ "Build the libFuzzer targets of fuzz/ (clang, with VELDRA_SANITIZE)" OFF)
if(VELDRA_FUZZ AND NOT (VELDRA_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang"))
  message(FATAL_ERROR "VELDRA_FUZZ needs clang and VELDRA_SANITIZE=ON")
endif()

# Extra flags of the test programs only, e.g. "-O0 -g1" in the sanitizer
# build: typed tests are the bulk of the compile time, while the code under
# test lives in the libraries and keeps the build's own optimisation.
set(VELDRA_TEST_CXX_FLAGS "" CACHE STRING "Extra compile flags of the test programs")
option(VELDRA_TEST_UNITY "Compile the test sources of a folder a few to a unit" ON)
separate_arguments(veldra_test_flags UNIX_COMMAND "${VELDRA_TEST_CXX_FLAGS}")

# Precompiled headers: the Qt headers that nearly every source of the
# application includes are parsed once instead of once per unit, which
# saves clang one to two seconds a unit. gcc's headers are large (100 to
# 200 MB a target) and load slowly, which takes back most of the gain, so
# they are on for clang only; gcc's build, which has none, is where a
# source that lacks an include of its own fails. The libraries below app/
# spend their time in code generation and go without. A test program is a
# unit or two (see veldra_test), for which a header of its own would cost
# what it saves: the test programs share two, one for the core's and one
# for the application's (veldra_test_headers). Each source still includes
# what it uses, so the build works without them too.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(veldra_pch_default ON)
else()
  set(veldra_pch_default OFF)
endif()
option(VELDRA_PCH "Precompile the headers most application sources include"
  ${veldra_pch_default})
if(VELDRA_PCH AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # Without a timestamp in the header, ccache can cache what uses it.
  target_compile_options(veldra_options INTERFACE "SHELL:-Xclang -fno-pch-timestamp")
endif()
set(VELDRA_PCH_STD_HEADERS <algorithm> <cmath> <functional> <limits> <memory> <string> <vector>)
set(VELDRA_PCH_QT_HEADERS
  <QAction> <QApplication> <QDialog> <QFrame> <QHBoxLayout> <QImage> <QLabel> <QLineEdit>
  <QMenu> <QObject> <QPainter> <QPushButton> <QSettings> <QString> <QVBoxLayout> <QWidget>)

# The sources of a library are compiled a few to a unit: the templates they
# share (the vectors, matrices and shapes over the element types) are then
# instantiated and compiled once a unit instead of once a source, which
# halves the libraries' compile time. File-local names (anonymous
# namespaces, statics) of one folder's sources therefore need to be
# distinct, or come from a header they share; a source that cannot share a
# unit is marked SKIP_UNITY_BUILD_INCLUSION in its folder's CMakeLists.txt.
# Release builds (the users': ./run.sh, ./bench.sh) keep a unit per source
# unless asked: gcc limits how much a unit may grow by inlining, and in
# units of sixteen it inlined less in places (the contour resampling
# benchmark ran 10 to 20% slower). ./test.sh asks for it in its Release
# build too.
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  set(veldra_library_unity_default OFF)
else()
  set(veldra_library_unity_default ON)
endif()
option(VELDRA_LIBRARY_UNITY "Compile the sources of a library a few to a unit"
  ${veldra_library_unity_default})
set(VELDRA_LIBRARY_UNITY_BATCH 16 CACHE STRING "Sources of a library per unit (0: all)")

# The headers GoogleTest's programs include: GoogleTest's own and the
# standard library's, and for the application's tests Qt's widgets and
# test helpers.
set(VELDRA_TEST_PCH_HEADERS <gtest/gtest.h> <gmock/gmock.h> <algorithm> <cmath> <functional>
  <limits> <memory> <random> <sstream> <string> <vector>)
set(VELDRA_APP_TEST_PCH_HEADERS ${VELDRA_TEST_PCH_HEADERS} <QApplication> <QLabel> <QLineEdit>
  <QPushButton> <QSettings> <QSignalSpy> <QTest> <QWidget>)

# veldra_test_headers(<out-var> <libs...>): the target whose precompiled
# header the test programs linking <libs> share, made at the first call:
# the application's tests' (libs holding app) or the core's. It compiles
# nothing but the header, with the flags of the test programs it serves,
# since a precompiled header serves only sources compiled as it was.
function(veldra_test_headers out)
  if("app" IN_LIST ARGN)
    set(kind app)
    set(libraries app)
    set(headers ${VELDRA_APP_TEST_PCH_HEADERS})
  else()
    set(kind core)
    set(libraries statistics)
    set(headers ${VELDRA_TEST_PCH_HEADERS})
  endif()
  set(donor veldra_${kind}_test_headers)
  if(NOT TARGET ${donor})
    # An empty source: a target without one gets no precompiled header.
    set(source "${CMAKE_BINARY_DIR}/${donor}.cpp")
    file(CONFIGURE OUTPUT "${source}" CONTENT "")
    add_library(${donor} OBJECT "${source}")
    set_target_properties(${donor} PROPERTIES AUTOMOC OFF)
    target_include_directories(${donor} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
    target_compile_options(${donor} PRIVATE ${veldra_test_flags})
    target_link_libraries(${donor} PRIVATE ${libraries} GTest::gtest GTest::gmock)
    target_precompile_headers(${donor} PRIVATE ${headers})
    if(kind STREQUAL "app")
      # Qt's test library without the folder names it defines for each
      # program (QT_TESTCASE_BUILDDIR and _SOURCEDIR, which QFINDTESTDATA
      # expands and the headers leave alone), so that every folder's
      # program can use the header.
      target_include_directories(${donor} PRIVATE
        $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
      target_compile_definitions(${donor} PRIVATE QT_TESTLIB_LIB)
    endif()
  endif()
  set(${out} ${donor} PARENT_SCOPE)
endfunction()

# veldra_library(<name> DEPENDS <libs...>)
# A static library made of every source file of the current folder; the
# folder's parent is the include root, so headers are included as
# "foundation/exception.h".
function(veldra_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS
      "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES
    UNITY_BUILD ${VELDRA_LIBRARY_UNITY} UNITY_BUILD_BATCH_SIZE ${VELDRA_LIBRARY_UNITY_BATCH})
  if(VELDRA_LIBRARY_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # gcc takes the sources of a unit for headers, where a type of an
    # anonymous namespace captured by a lambda of a class template would
    # differ between units (-Wsubobject-linkage); in a source it cannot.
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC veldra_options ${ARG_DEPENDS})
endfunction()

# How CTest runs a test program: as VELDRA_TEST_SHARDS GoogleTest shards,
# one CTest entry each (a process per shard, not per test, since starting a
# sanitizer process costs far more than most tests), or with
# VELDRA_TEST_DISCOVERY as one entry per test, handy for picking single tests
# locally.
set(VELDRA_TEST_SHARDS 4 CACHE STRING "GoogleTest shards per test program")
option(VELDRA_TEST_DISCOVERY "One CTest entry per test instead of per shard" OFF)

# veldra_test(<name> DEPENDS <libs...> [ENVIRONMENT <var=value...>]
#             [PLATFORM <qt platform>])
# One GoogleTest executable made of every test source of the current folder;
# tests find their fixtures in the folder named by $VELDRA_TEST_DATA_DIR.
# The fixture folder reaches the tests through the environment, so that no
# absolute path enters the compile commands and ccache can share objects
# between checkouts.
#
# Qt widgets are tested on the "offscreen" platform, which needs no display.
# A program holding an OpenGL widget takes PLATFORM xcb instead: offscreen
# has no working GL context, so each of its runs gets a virtual X server of
# its own (scripts/xserver.sh): on a shared one, programs running side by
# side would take the active window from one another.
function(veldra_test name)
  cmake_parse_arguments(ARG "" "PLATFORM" "DEPENDS;ENVIRONMENT" ${ARGN})
  if(NOT ARG_PLATFORM)
    set(ARG_PLATFORM offscreen)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_compile_options(${name} PRIVATE ${veldra_test_flags})
  # Test sources are compiled up to 32 to a unit: each unit pays for the
  # GoogleTest headers and their instantiations once instead of per file.
  # File-local helpers of one folder's tests therefore need distinct names.
  set_target_properties(${name} PROPERTIES
    UNITY_BUILD ${VELDRA_TEST_UNITY} UNITY_BUILD_BATCH_SIZE 32)
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gtest_main GTest::gmock)
  if(VELDRA_PCH)
    veldra_test_headers(headers ${ARG_DEPENDS})
    target_precompile_headers(${name} REUSE_FROM ${headers})
  endif()
  set(environment
    "VELDRA_TEST_DATA_DIR=${PROJECT_SOURCE_DIR}/tests/data"
    "QT_QPA_PLATFORM=${ARG_PLATFORM}"
    ${ARG_ENVIRONMENT})
  set(launcher)
  if(ARG_PLATFORM STREQUAL "xcb")
    set(launcher "${PROJECT_SOURCE_DIR}/scripts/xserver.sh")
  endif()
  if(VELDRA_TEST_DISCOVERY)
    # Discovery runs each test through the target's emulator.
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${launcher}")
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ENVIRONMENT "${environment}")
    return()
  endif()
  math(EXPR last "${VELDRA_TEST_SHARDS} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${name}.${shard} COMMAND ${launcher} $<TARGET_FILE:${name}>)
    set_tests_properties(${name}.${shard} PROPERTIES ENVIRONMENT
      "${environment};GTEST_TOTAL_SHARDS=${VELDRA_TEST_SHARDS};GTEST_SHARD_INDEX=${shard};GTEST_BRIEF=1")
  endforeach()
endfunction()

# veldra_benchmark(<name> DEPENDS <libs...>)
# One Google Benchmark executable made of every source of the current folder
# (whose CMakeLists.txt finds the package benchmark). Its main, from a
# library as Google Benchmark's is, exits non-zero when a benchmark failed
# its check (tests/support/benchmarkrun.h); a program that builds widgets
# brings its own (tests/support/qtbenchmarkmain.h).
function(veldra_benchmark name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  if(NOT TARGET veldra_benchmark_main)
    add_library(veldra_benchmark_main STATIC "${PROJECT_SOURCE_DIR}/tests/support/benchmarkmain.cpp")
    # Benchmarks share the framework-free helpers of tests/support.
    target_include_directories(veldra_benchmark_main PUBLIC "${PROJECT_SOURCE_DIR}/tests")
    target_link_libraries(veldra_benchmark_main PUBLIC veldra_options benchmark::benchmark)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} veldra_benchmark_main)
endfunction()
