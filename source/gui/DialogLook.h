#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The look of the windows that belong to no editor (message boxes, questions, the
    program's own file chooser): the process's default look for as long as any editor holds
    it, so that closing one editor while another stays open changes none of them. Each editor
    holds it through a juce::SharedResourcePointer; the editors themselves draw with looks of
    their own. */
class DialogLook final : public juce::LookAndFeel_V3
{
public:
    DialogLook();
    ~DialogLook() override;

    JUCE_DECLARE_NON_COPYABLE (DialogLook)
};
