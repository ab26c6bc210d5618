/*
 * Holds the fixed table of control positions and looks up a single control in it by name. A row
 * gives left, top, width and height as fractions of the page, so the same numbers serve at any
 * page size, and Row::boundsIn turns them into pixels. Both functions give read-only access to one
 * shared table: rows() for walking it in order, find() for one control. The lookup goes by name,
 * so a control renamed without its row is no longer found.
 */
#include "SetupLayout.h"

// The table is built on the first call and lives until the program ends, so the reference returned
// here, and the row pointers from find(), stay valid and may be kept.
const std::array<SetupLayout::Row, SetupLayout::numControls>& SetupLayout::rows()
{
    // numControls has to match the number of rows: one row too many does not compile, but one too
    // few does, leaving a last row with a null name and no size. Example at 1440 x 328:
    // midiOutput_k gets x 0.5313 * 1440 = 765, y 0.2652 * 328 = 87, width 181 and height 20.
    static const std::array<Row, numControls> table {{
        { "send_clock",           0.8896f, 0.6768f, 0.0257f, 0.1159f },
        { "arp_midi_output_mode", 0.4382f, 0.6768f, 0.0292f, 0.1159f },
        { "editorVersion_l",      0.5299f, 0.8567f, 0.0639f, 0.0427f },
        { "midiOutput_k",         0.5313f, 0.2652f, 0.1257f, 0.061f },
        { "midiInput_k",          0.5313f, 0.0915f, 0.1257f, 0.061f },
        { "firmwareVersion_l",    0.5903f, 0.8567f, 0.0708f, 0.0427f },
        { "echoMidiFromHost_k",   0.6125f, 0.7195f, 0.0451f, 0.061f },
        { "knobBehavior_k",       0.5313f, 0.7195f, 0.0743f, 0.061f },
        { "restoreGlobals_k",     0.0306f, 0.7287f, 0.025f,  0.0732f },
        { "noteCalibration_k",    0.109f,  0.7287f, 0.025f,  0.0732f },
        { "tune_pot_edit",        0.2785f, 0.1311f, 0.025f,  0.0732f },
        { "load_preset_modwheel", 0.2785f, 0.2896f, 0.025f,  0.0732f },
        { "menu_wrap",            0.2785f, 0.4482f, 0.025f,  0.0732f },
        { "midi_out_keys",        0.8903f, 0.1311f, 0.025f,  0.0732f },
        { "midi_out_wheels",      0.8903f, 0.2896f, 0.025f,  0.0732f },
        { "midi_out_panel",       0.8903f, 0.4512f, 0.025f,  0.0732f },
        { "seq_latch_restart",    0.4854f, 0.1829f, 0.025f,  0.0732f },
        { "seq_delay_pgm_chg",    0.4854f, 0.3659f, 0.025f,  0.0732f },
        { "arp_phase_mode",       0.4854f, 0.7195f, 0.025f,  0.0732f },
        { "program_change_Rx",    0.841f,  0.7195f, 0.025f,  0.0732f },
        { "program_change_Tx",    0.8056f, 0.7195f, 0.025f,  0.0732f },
        { "local_ctl_panel",      0.366f,  0.4482f, 0.025f,  0.0732f },
        { "local_ctl_wheels",     0.366f,  0.2866f, 0.025f,  0.0732f },
        { "local_ctl_keys",       0.366f,  0.1311f, 0.025f,  0.0732f },
        { "send_start_stop",      0.9236f, 0.7195f, 0.025f,  0.0732f },
        { "follow_spp",           0.9569f, 0.7195f, 0.025f,  0.0732f },
        { "lcd_contrast",         0.1771f, 0.6707f, 0.225f,  0.0762f },
        { "led_brightness",       0.1771f, 0.8232f, 0.225f,  0.0762f },
        { "keyboard_priority",    0.0201f, 0.2591f, 0.034f,  0.2622f },
        { "knob_mode",            0.0868f, 0.3079f, 0.034f,  0.2134f },
        { "arp_transpose_main",   0.4313f, 0.0915f, 0.034f,  0.1646f },
        { "MidiPathDINMerge",     0.6875f, 0.6281f, 0.025f,  0.1616f },
        { "MidiPathUSBMerge",     0.7569f, 0.6311f, 0.025f,  0.1616f },
        { "MidiPathOut",          0.7569f, 0.3659f, 0.025f,  0.1616f },
        { "MidiPathIn",           0.7569f, 0.0945f, 0.025f,  0.1616f },
        { "midi_out_cc14b",       0.9396f, 0.1159f, 0.0257f, 0.1646f },
        { "midi_out_nrpn",        0.9396f, 0.3598f, 0.0257f, 0.1646f },
        { "step_display_chase",   0.4396f, 0.3659f, 0.025f,  0.0732f },
        { "poly_voice_number",    0.8139f, 0.1768f, 0.0465f, 0.061f },
        { "poly_voice_max",       0.8139f, 0.4512f, 0.0465f, 0.061f },
        { "midi_channel_in",      0.6778f, 0.1768f, 0.0465f, 0.061f },
        { "midi_channel_out",     0.6778f, 0.4512f, 0.0465f, 0.061f },
        { "tuning_scale",         0.0188f, 0.0915f, 0.0486f, 0.061f },
        { "pressure_min",         0.1688f, 0.1341f, 0.0437f, 0.061f },
        { "pressure_max",         0.1688f, 0.2927f, 0.0437f, 0.061f },
        { "pressure_slew",        0.1688f, 0.4482f, 0.0437f, 0.061f },
        { "pitch_variance_int",   0.0812f, 0.0945f, 0.0507f, 0.061f },
        { "kbControllerInput_k",  0.5313f, 0.4482f, 0.1257f, 0.061f },
        { "pressureMinUp_k",      0.2153f, 0.128f,  0.0076f, 0.0335f },
        { "pressureMinDown_k",    0.2153f, 0.1707f, 0.0076f, 0.0335f },
        { "pressureMaxUp_k",      0.2153f, 0.2896f, 0.0076f, 0.0335f },
        { "pressureMaxDown_k",    0.2153f, 0.3323f, 0.0076f, 0.0335f },
        { "pressureSlewUp_k",     0.2153f, 0.4451f, 0.0076f, 0.0335f },
        { "pressureSlewDown_k",   0.2153f, 0.4878f, 0.0076f, 0.0335f },
    }};

    return table;
}

const SetupLayout::Row* SetupLayout::find (const juce::String& control)
{
    // A plain scan from the top comparing the text exactly, case included; if a name stood twice,
    // the earlier row would win.
    for (const auto& row : rows())
        if (control == row.control)
            return &row;

    // An unknown or empty name ends here, so callers must test the pointer before using it.
    return nullptr;
}
