# Embedded data: tables, default files, presets, artwork and fonts.
file(GLOB QLN52_RESOURCE_FILES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/resources/*.csv
    ${CMAKE_SOURCE_DIR}/resources/*.xml
    ${CMAKE_SOURCE_DIR}/resources/*.syx
    ${CMAKE_SOURCE_DIR}/resources/*.zip
    ${CMAKE_SOURCE_DIR}/resources/images/*.png)
include(${CMAKE_CURRENT_LIST_DIR}/Fonts.cmake)
# The binary-data step depends only on its list of inputs, which configuring rewrites:
# reconfigure whenever an input changes, so edited resources are embedded again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QLN52_RESOURCE_FILES})

juce_add_binary_data(Qln52Resources
    HEADER_NAME BinaryData.h
    NAMESPACE BinaryData
    SOURCES ${QLN52_RESOURCE_FILES})
set_target_properties(Qln52Resources PROPERTIES POSITION_INDEPENDENT_CODE ON)
