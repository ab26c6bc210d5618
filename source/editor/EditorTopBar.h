#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include "Pushbutton_rectangle_LookAndFeel.h"

/** The buttons of the editor's top bar: the five page buttons (one radio group), the
    preset action buttons and the two category arrows. They are children of the editor, so
    that they sit over its pages, and are placed at fixed proportions of its size. The bar
    only tells what was clicked; the editor decides what it means. */
class EditorTopBar : private juce::Button::Listener
{
public:
    explicit EditorTopBar (juce::Component& editor);
    ~EditorTopBar() override;

    juce::Button* findButton (const juce::String& name) const;

    /** Places every button inside the editor's bounds. */
    void layOut (juce::Rectangle<int> editorArea);

    /** Turns on the page button that the stored "currentPanel" value names (the front
        panel's by default); its onPageChosen shows the page. */
    void restorePage (const juce::String& currentPanel);

    /** Whether the page's button is the one that is on. */
    bool isPageShown (const juce::String& pageButtonName) const;

    /** A page button was turned on, with its name. */
    std::function<void (const juce::String& pageButtonName)> onPageChosen;
    /** An action button was clicked, with its name. */
    std::function<void (const juce::String& actionButtonName)> onAction;
    /** A category arrow was pressed: -1 steps up the list, +1 down. */
    std::function<void (int delta)> onCategoryStep;

    /** Proportions of the editor's size, shared with the selectors that sit in the bar. */
    static juce::Rectangle<int> proportional (juce::Rectangle<int> area, float x, float y, float w, float h);

private:
    void buttonClicked (juce::Button*) override;

    juce::ImageButton& addImageButton (const juce::String& name);
    void addPushButton (const char* name, const juce::Image& off, const juce::Image& on);
    void addCategoryArrow (const char* name, const void* off, int offSize, const void* on, int onSize);

    juce::Component& editor;
    // Declared before the buttons, which draw with it until they go.
    Pushbutton_rectangle_LookAndFeel pageButtonLook;
    juce::OwnedArray<juce::ImageButton> buttons;

    JUCE_DECLARE_NON_COPYABLE (EditorTopBar)
};
