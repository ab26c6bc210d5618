# The MIDI port handler program, a deliverable of its own, and its bytes embedded into the
# products. It is built from the core library (JUCE is not compiled again), so the core
# cannot embed it: the generated data library is linked into the plug-ins and the tests
# beside the core, as the factory content is.
set(QLN52_HANDLER_DIR ${CMAKE_SOURCE_DIR}/midiporthandler)

# The relay and the handler's end of the pipe, shared by the program and the tests.
add_library(qln52_porthandler_relay STATIC
    ${QLN52_HANDLER_DIR}/PortHandlerRelay.cpp ${QLN52_HANDLER_DIR}/PortHandlerRelay.h
    ${QLN52_HANDLER_DIR}/PipeListener.cpp ${QLN52_HANDLER_DIR}/PipeListener.h)
target_include_directories(qln52_porthandler_relay PUBLIC ${QLN52_HANDLER_DIR})
target_link_libraries(qln52_porthandler_relay PUBLIC qln52_core)

add_executable(qln52_midiporthandler
    ${QLN52_HANDLER_DIR}/Main.cpp
    ${QLN52_HANDLER_DIR}/PortHandlerApplication.cpp ${QLN52_HANDLER_DIR}/PortHandlerApplication.h)
target_link_libraries(qln52_midiporthandler PRIVATE qln52_porthandler_relay)
# Stripped: the plug-ins carry every byte of it.
target_link_options(qln52_midiporthandler PRIVATE $<$<NOT:$<CONFIG:Debug>>:-s>)
set_target_properties(qln52_midiporthandler PROPERTIES OUTPUT_NAME "Quillatern 52 MidiPortHandler")

add_executable(qln52_embed_program ${QLN52_HANDLER_DIR}/EmbedProgram.cpp)

set(QLN52_HANDLER_CONTENT ${CMAKE_BINARY_DIR}/porthandler/PortHandlerContent.cpp)
add_custom_command(
    OUTPUT ${QLN52_HANDLER_CONTENT}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/porthandler
    COMMAND qln52_embed_program $<TARGET_FILE:qln52_midiporthandler> ${QLN52_HANDLER_CONTENT}
    DEPENDS qln52_embed_program qln52_midiporthandler
    COMMENT "Embedding the MIDI port handler program"
    VERBATIM)

add_library(Qln52PortHandlerData STATIC ${QLN52_HANDLER_CONTENT})
target_link_libraries(Qln52PortHandlerData PRIVATE qln52_core)
