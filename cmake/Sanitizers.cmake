# A sanitized build for a build directory of its own: -DQLN52_SANITIZE=thread, address,
# undefined or address,undefined instruments every target, JUCE inside qln52_core included, so that a race or a
# memory fault is caught wherever it happens. Include before any target is defined.
set(QLN52_SANITIZE "" CACHE STRING "Instrument everything with this sanitizer: thread, address, undefined or address,undefined")
set_property(CACHE QLN52_SANITIZE PROPERTY STRINGS "" thread address undefined "address,undefined")

if(QLN52_SANITIZE)
    if(NOT QLN52_SANITIZE MATCHES "^(thread|address|undefined|address,undefined)$")
        message(FATAL_ERROR "QLN52_SANITIZE must be thread, address, undefined or address,undefined, not '${QLN52_SANITIZE}'")
    endif()

    # Frame pointers and line tables make the reports' stacks readable; full debug information
    # would add nothing to them and triple the build.
    add_compile_options(-fsanitize=${QLN52_SANITIZE} -fno-omit-frame-pointer -g1)
    add_link_options(-fsanitize=${QLN52_SANITIZE})

    # An undefined-behaviour report stops the test that caused it instead of scrolling by.
    if(QLN52_SANITIZE MATCHES "undefined")
        add_compile_options(-fno-sanitize-recover=undefined)
    endif()
endif()

# Fuzzing needs clang: every target gets libFuzzer's coverage hooks, so the fuzzer is
# guided by the core library's branches, and tools/fuzz adds the fuzz targets.
option(QLN52_FUZZ "Build the libFuzzer targets (clang only)" OFF)

if(QLN52_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "QLN52_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang")
    endif()

    add_compile_options(-fsanitize=fuzzer-no-link)
    add_link_options(-fsanitize=fuzzer-no-link)
endif()
