# The factory presets and the initial preset are built from a readable source by a tool
# that uses the core library; the result is a data library of its own that the products link.
add_library(qln52_preset_book STATIC
    ${CMAKE_SOURCE_DIR}/tools/presets/FactoryPresetBook.cpp
    ${CMAKE_SOURCE_DIR}/tools/presets/FactoryPresetBook.h)
target_include_directories(qln52_preset_book PUBLIC ${CMAKE_SOURCE_DIR}/tools/presets)
target_link_libraries(qln52_preset_book PUBLIC qln52_core)

add_executable(qln52_preset_generator ${CMAKE_SOURCE_DIR}/tools/presets/PresetGenerator.cpp)
target_link_libraries(qln52_preset_generator PRIVATE qln52_preset_book)

set(QLN52_PRESET_SOURCE ${CMAKE_SOURCE_DIR}/resources/presets/FactoryPresets.txt)
set(QLN52_FACTORY_CONTENT ${CMAKE_BINARY_DIR}/factory/FactoryContent.cpp)
add_custom_command(
    OUTPUT ${QLN52_FACTORY_CONTENT}
    COMMAND qln52_preset_generator ${QLN52_PRESET_SOURCE} ${QLN52_FACTORY_CONTENT}
    DEPENDS qln52_preset_generator ${QLN52_PRESET_SOURCE}
    COMMENT "Building the factory presets"
    VERBATIM)

add_library(Qln52FactoryData STATIC ${QLN52_FACTORY_CONTENT})
target_link_libraries(Qln52FactoryData PRIVATE qln52_core)
