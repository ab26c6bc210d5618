# The two plug-in variants share every line of code; only the entry point and the
# metadata differ, and the entry point reads the variant from JucePlugin_IsSynth.
function(qln52_add_plugin target product code is_synth lv2_uri)
    juce_add_plugin(${target}
        PRODUCT_NAME "${product}"
        COMPANY_NAME "Drel Virid Inc."
        BUNDLE_ID "com.drelvirid.${code}"
        PLUGIN_MANUFACTURER_CODE Drel
        PLUGIN_CODE ${code}
        IS_SYNTH ${is_synth}
        NEEDS_MIDI_INPUT TRUE
        NEEDS_MIDI_OUTPUT TRUE
        IS_MIDI_EFFECT FALSE
        EDITOR_WANTS_KEYBOARD_FOCUS TRUE
        VST3_CATEGORIES Tools
        LV2URI "${lv2_uri}"
        FORMATS ${ARGN})
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/source/plugin/PluginEntry.cpp)
    target_compile_definitions(${target} PUBLIC
        JucePlugin_LV2URI="${lv2_uri}"
        JUCE_VST3_EMULATE_MIDI_CC_WITH_PARAMETERS=1
        # VST3 parameter IDs are the row numbers, as earlier builds of the editor gave them.
        JUCE_FORCE_USE_LEGACY_PARAM_IDS=1)
    target_link_libraries(${target} PRIVATE qln52_core Qln52FactoryData Qln52PortHandlerData)
endfunction()

# The framework's own LV2 manifest writer, run by the build's manifest step below without a
# display: the framework takes a target of this name, where there is one, for the step.
add_executable(qln52_lv2_manifest_writer ${JUCE_MODULES_DIR}/juce_audio_plugin_client/LV2/juce_LV2TurtleDumpProgram.cpp)
target_compile_features(qln52_lv2_manifest_writer PRIVATE cxx_std_17)
find_package(Threads REQUIRED)
target_link_libraries(qln52_lv2_manifest_writer PRIVATE ${CMAKE_DL_LIBS} Threads::Threads)
add_executable(juce_lv2_helper ${CMAKE_SOURCE_DIR}/tools/lv2manifest/Lv2ManifestStep.cpp)
target_compile_definitions(juce_lv2_helper PRIVATE QLN52_LV2_MANIFEST_WRITER="$<TARGET_FILE:qln52_lv2_manifest_writer>")
add_dependencies(juce_lv2_helper qln52_lv2_manifest_writer)

qln52_add_plugin(Qln52Editor "Quillatern 52 Editor" Tvre FALSE
    "https://drelvirid.com/plugins/quillatern52-editor" VST3 LV2)
qln52_add_plugin(Qln52EditorVI "Quillatern 52 Editor-VI" Tvri TRUE
    "https://drelvirid.com/plugins/quillatern52-editor-vi" VST3 LV2)
