#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>
#include <vector>
#include "DialogScope.h"
#include "PresetSelectorLookAndFeel.h"

/** The amber preset name box of the top bar with its two arrows. Choosing a preset (arrows,
    up and down keys, the popup list) only broadcasts a change; the editor loads it. A rename
    (Alt-click or right-click) only puts the new name into the hidden name label, which the
    editor listens to. */
class PresetSelector : public juce::Component,
                       public juce::ChangeBroadcaster,
                       private juce::ComboBox::Listener,
                       private juce::Button::Listener
{
public:
    static constexpr int designWidth = 208, designHeight = 44;

    /** The name is not applied: the component keeps an empty name. */
    explicit PresetSelector (const juce::String& name);
    ~PresetSelector() override;

    /** Names an item by its id. */
    using NameOf = std::function<juce::String (int id)>;

    /** Lists these ids, in this order, each above the one before, and names each through
        nameOf whenever it is shown: the names stay with whoever listed them, so that tens of
        thousands of presets are listed without a name being copied. The name box only shows
        the chosen one's name, as the framework's combo box walks all of its items for each
        look-up. currentId keeps its value and nothing is broadcast. */
    void showItems (std::vector<int> ids, NameOf nameOf);
    /** Makes id the chosen item; any notification also broadcasts a change. */
    void setId (int id, juce::NotificationType notification);
    /** Removes every item, and lets go of what named them; currentId keeps its value. */
    void clear();
    /** The ids listed from now on name other entries than before: a list still open was
        opened on the old ones, so what is picked from it is taken as no pick. */
    void idsNameOtherEntries()                { ++entryListings; }
    /** Shows the text; currentId keeps its value. */
    void setText (const juce::String& text, juce::NotificationType notification);

    int getNumItems() const                   { return (int) ids.size(); }
    /** 0, and no text, for an index outside the list. */
    int getItemId (int index) const           { return isListed (index) ? ids[(size_t) index] : 0; }
    juce::String getItemText (int index) const   { return isListed (index) ? nameOf (ids[(size_t) index]) : juce::String(); }
    juce::String getText() const              { return nameBox.getText(); }
    juce::Label& getNameLabel() noexcept      { return nameLabel; }
    juce::Button& getDownArrow() noexcept     { return downArrow; }
    juce::Button& getUpArrow() noexcept       { return upArrow; }

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override {}
    bool keyPressed (const juce::KeyPress&) override;
    void focusOfChildComponentChanged (FocusChangeType) override;
    void resized() override;

    /** The item last chosen through setId; the editor loads preset currentId - 1. */
    int currentId = 0;

private:
    void comboBoxChanged (juce::ComboBox*) override;
    void buttonClicked (juce::Button*) override;

    void setUpArrow (juce::ImageButton& arrow, const void* off, int offSize, const void* on, int onSize);
    void askForNewName();
    void showList();
    void keepKeysForSelector();
    /** 1-based list position of currentId, 0 when it is not listed. */
    int currentPosition() const;
    bool isListed (int index) const noexcept   { return juce::isPositiveAndBelow (index, ids.size()); }

    /** In list order: position p (1-based) holds ids[p - 1]. */
    std::vector<int> ids;
    NameOf nameOf;
    int entryListings = 0;
    PresetSelectorLookAndFeel look;
    juce::ComboBox nameBox { "selector" };
    juce::Label nameLabel { "label" };
    juce::Label strip { "new label" };
    juce::ImageButton downArrow { "presetDecrement_k" };
    juce::ImageButton upArrow { "presetIncrement_k" };
    // The rename box goes with the editor: a name typed into it would have nobody to take it.
    DialogScope dialogs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetSelector)
};
