# A program that times the processor against a minimal pass-through processor. It is run
# by hand, never by CTest: timings on a shared machine make poor pass/fail tests.
add_executable(qln52_processor_benchmark ${CMAKE_SOURCE_DIR}/tools/benchmark/ProcessorBenchmark.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/EmulatedInstrument.cpp
    ${CMAKE_SOURCE_DIR}/tools/benchmark/BankTransferBenchmark.cpp
    ${CMAKE_SOURCE_DIR}/tools/benchmark/ChooserListingBenchmark.cpp
    ${CMAKE_SOURCE_DIR}/tools/benchmark/DiskWaitBenchmark.cpp
    ${CMAKE_SOURCE_DIR}/tools/benchmark/FileJobBenchmark.cpp
    ${CMAKE_SOURCE_DIR}/tools/benchmark/ShareFormBenchmark.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/WindowManagerAtoms.cpp
    ${CMAKE_SOURCE_DIR}/tools/benchmark/PresetListingBenchmark.cpp
    ${CMAKE_SOURCE_DIR}/tools/benchmark/PresetFolderYardstick.cpp)
target_link_libraries(qln52_processor_benchmark PRIVATE qln52_core Qln52FactoryData Qln52PortHandlerData)
# The chooser's window goes on the desktop, which needs the window manager's atoms on a bare display.
find_package(X11 REQUIRED)
target_link_libraries(qln52_processor_benchmark PRIVATE X11::X11)
# The instrument, emulated as in the tests, reaches the processor through their in-memory route.
target_include_directories(qln52_processor_benchmark PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)

# What a host pays per instance of the LV2 against a small stock equaliser, both loaded by
# lilv in one process. Built only where lilv is installed (Debian's liblilv-dev); run by hand.
find_package(PkgConfig QUIET)

if(PKG_CONFIG_FOUND)
    pkg_check_modules(LILV QUIET IMPORTED_TARGET lilv-0)
endif()

if(LILV_FOUND)
    add_executable(qln52_lv2_instance_benchmark ${CMAKE_SOURCE_DIR}/tools/benchmark/Lv2InstanceBenchmark.cpp)
    target_link_libraries(qln52_lv2_instance_benchmark PRIVATE PkgConfig::LILV)
    get_target_property(qln52_lv2_folder Qln52Editor_LV2 LIBRARY_OUTPUT_DIRECTORY)
    target_compile_definitions(qln52_lv2_instance_benchmark PRIVATE QLN52_LV2_BUNDLE="${qln52_lv2_folder}")
    add_dependencies(qln52_lv2_instance_benchmark Qln52Editor_LV2)
endif()
