# Instrumented builds, each in a build directory of its own:
#
#   -DVELMORA_SANITIZE=ON        everything built with AddressSanitizer and
#                                UndefinedBehaviorSanitizer; any report stops
#                                the program (scripts/sanitize.sh).
#   -DVELMORA_BUILD_FUZZERS=ON   the libFuzzer targets in fuzz/, Clang only;
#                                implies the sanitizers (scripts/fuzz.sh).
#
# Both are off by default, so the normal build is unaffected.
option(VELMORA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(VELMORA_BUILD_FUZZERS "Build the libFuzzer targets in fuzz/ (Clang only)" OFF)

if(VELMORA_BUILD_FUZZERS AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "VELMORA_BUILD_FUZZERS needs Clang (libFuzzer); configure with CMAKE_CXX_COMPILER=clang++")
endif()

if(VELMORA_SANITIZE OR VELMORA_BUILD_FUZZERS)
  if(MSVC)
    message(FATAL_ERROR "The sanitizer build is set up for GCC and Clang")
  endif()
  set(velmora_sanitizer_flags
    -fsanitize=address,undefined
    -fno-sanitize-recover=all
    -fno-omit-frame-pointer)
  # GCC leaves the check of out-of-range float-to-integer conversions out of
  # "undefined"; the typed numbers go through such conversions.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(APPEND velmora_sanitizer_flags -fsanitize=float-cast-overflow)
  endif()
  add_compile_options(${velmora_sanitizer_flags})
  add_link_options(${velmora_sanitizer_flags})
endif()

if(VELMORA_BUILD_FUZZERS)
  # Coverage feedback for every library; fuzz/ links the libFuzzer driver.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
