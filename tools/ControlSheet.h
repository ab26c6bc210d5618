#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "CategorySelectorLookAndFeel.h"
#include "ComboboxGothamBookFont.h"
#include "EditorLook.h"
#include "PresetSelectorLookAndFeel.h"

/** Every control in every look at its design size, on the top bar and a dark panel, styled
    the way the editor styles its pages: one picture to judge the whole family by. */
class ControlSheet : public juce::Component
{
public:
    ControlSheet();
    ~ControlSheet() override;

    void paint (juce::Graphics&) override;

    juce::Image render (float scale = 1.0f);

private:
    template <typename ControlType, typename... Args>
    ControlType& add (juce::Rectangle<int> bounds, Args&&... args);

    void addKnobsAndSwitches();
    void addSliders();
    void addButtons();
    void addReadOuts();
    void addSelectors();
    void addPopupSample();

    EditorLook editorLook;
    PresetSelectorLookAndFeel presetLook;
    CategorySelectorLookAndFeel categoryLook;
    ComboboxGothamBookFont sansLook;
    juce::Image topBar;
    juce::OwnedArray<juce::Component> controls;
};
