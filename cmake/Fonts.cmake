# The embedded fonts come from Debian's font packages, found through the package's
# file list: the amber read-out face from fonts-dseg, the sans-serif face from
# fonts-manrope, the italic from fonts-liberation2 and the captions' face from
# fonts-dejavu-extra. They are copied into the build tree under the file names that give
# the resource names the looks use (QuartzMonMOT_otf, GothamBook_ttf,
# LiberationSansItalic_ttf, CaptionCondensed_ttf).
function(qln52_font_from_package out_var package file_name)
    execute_process(COMMAND dpkg -L ${package}
        OUTPUT_VARIABLE listing RESULT_VARIABLE result ERROR_QUIET)
    string(REPLACE "." "\\." pattern "${file_name}")
    string(REGEX MATCH "[^\n]*/${pattern}" path "${listing}")
    if(NOT result EQUAL 0 OR NOT path OR NOT EXISTS "${path}")
        message(FATAL_ERROR "${file_name} not found: install the Debian package ${package} (scripts/setup.sh does)")
    endif()
    set(${out_var} "${path}" PARENT_SCOPE)
endfunction()

qln52_font_from_package(QLN52_DISPLAY_FONT fonts-dseg DSEG14Classic-Regular.ttf)
qln52_font_from_package(QLN52_SANS_FONT fonts-manrope Manrope-Regular.ttf)
# The italic of the bank table's modified slots: Arial's metrics, from fonts-liberation2.
qln52_font_from_package(QLN52_ITALIC_FONT fonts-liberation2 LiberationSans-Italic.ttf)
# The captions printed between the controls: a narrow bold face, so that capitals 8 pixels
# high still fit the gaps of the design size.
qln52_font_from_package(QLN52_CAPTION_FONT fonts-dejavu-extra DejaVuSansCondensed-Bold.ttf)

set(QLN52_FONT_DIR ${CMAKE_BINARY_DIR}/fonts)
configure_file(${QLN52_DISPLAY_FONT} ${QLN52_FONT_DIR}/QuartzMonMOT.otf COPYONLY)
configure_file(${QLN52_SANS_FONT} ${QLN52_FONT_DIR}/GothamBook.ttf COPYONLY)
configure_file(${QLN52_ITALIC_FONT} ${QLN52_FONT_DIR}/LiberationSansItalic.ttf COPYONLY)
configure_file(${QLN52_CAPTION_FONT} ${QLN52_FONT_DIR}/CaptionCondensed.ttf COPYONLY)
list(APPEND QLN52_RESOURCE_FILES ${QLN52_FONT_DIR}/QuartzMonMOT.otf ${QLN52_FONT_DIR}/GothamBook.ttf
                                 ${QLN52_FONT_DIR}/LiberationSansItalic.ttf ${QLN52_FONT_DIR}/CaptionCondensed.ttf)
