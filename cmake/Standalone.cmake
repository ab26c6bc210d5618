# The standalone program, a deliverable of its own built from the core library (JUCE is not
# compiled again). Its window shell is a library of its own so the tests reach it too.
set(QLN52_STANDALONE_DIR ${CMAKE_SOURCE_DIR}/standalone)
find_package(X11 REQUIRED)

file(GLOB QLN52_STANDALONE_SOURCES CONFIGURE_DEPENDS ${QLN52_STANDALONE_DIR}/*.cpp ${QLN52_STANDALONE_DIR}/*.h)
list(FILTER QLN52_STANDALONE_SOURCES EXCLUDE REGEX "/Main\\.cpp$")

add_library(qln52_standalone_shell STATIC ${QLN52_STANDALONE_SOURCES})
target_include_directories(qln52_standalone_shell PUBLIC ${QLN52_STANDALONE_DIR})
# The window icon carries every size in one property, which the framework cannot set.
target_link_libraries(qln52_standalone_shell PUBLIC qln52_core X11::X11)

add_executable(qln52_standalone ${QLN52_STANDALONE_DIR}/Main.cpp)
target_link_libraries(qln52_standalone PRIVATE qln52_standalone_shell Qln52FactoryData Qln52PortHandlerData)
set_target_properties(qln52_standalone PROPERTIES OUTPUT_NAME "Quillatern 52 Editor Standalone")
