# A program that times the processor against a minimal pass-through processor. It is run
# by hand, never by CTest: timings on a shared machine make poor pass/fail tests.
add_executable(qln52_processor_benchmark ${CMAKE_SOURCE_DIR}/tools/benchmark/ProcessorBenchmark.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/EmulatedInstrument.cpp
    ${CMAKE_SOURCE_DIR}/tools/benchmark/BankTransferBenchmark.cpp)
target_link_libraries(qln52_processor_benchmark PRIVATE qln52_core Qln52FactoryData Qln52PortHandlerData)
# The instrument, emulated as in the tests, reaches the processor through their in-memory route.
target_include_directories(qln52_processor_benchmark PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
