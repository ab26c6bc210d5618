#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "CategorySelectorLookAndFeel.h"
#include "ComboboxGothamBookFont.h"
#include "EditorLook.h"
#include "PresetSelectorLookAndFeel.h"

/** Every control in every look at its design size, on the top bar and a dark panel, styled
    the way the editor styles its pages: one picture to judge the whole family by. The front
    panel's switches appear at each value and with each step button held, the note control and
    numeric fields idle and typing, the value pop-up on both sides of a knob and typing. */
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
    void addLedSelectors();
    template <typename SelectorType>
    int addLedSelectorRow (const char* className, int y);
    void addValueFields();
    void addValuePopups();
    void caption (const juce::String& text, juce::Rectangle<int> area);

    EditorLook editorLook;
    PresetSelectorLookAndFeel presetLook;
    CategorySelectorLookAndFeel categoryLook;
    ComboboxGothamBookFont sansLook;
    juce::Image topBar;
    juce::OwnedArray<juce::Component> controls;
    std::vector<std::pair<juce::String, juce::Rectangle<int>>> captions;
};
