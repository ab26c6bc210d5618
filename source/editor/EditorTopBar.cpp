/*
 * Creates the top bar's buttons as children of the editor, places them and turns their clicks into
 * three callbacks: page chosen, category step and action. Buttons are known by name throughout:
 * the tables, the lookups and the click handler share the same strings, so a renamed button has to
 * change in each of them. Page buttons form a radio group, and restorePage goes through the same
 * click path as the user's press.
 */
#include "EditorTopBar.h"
#include "BinaryData.h"
#include "ImageStrip.h"

namespace
{
    // The name must be that of a button made in the constructor, since layOut uses the lookup's
    // result without a check.
    struct Placement { const char* name; float x, y, w, h; };

    // Positions in the top bar, as proportions of the editor's size.
    const Placement buttonPlacements[] =
    {
        { "categoryIncrement_k",       0.5924f, 0.0552f, 0.0111f, 0.0188f },
        { "categoryDecrement_k",       0.5924f, 0.0751f, 0.0111f, 0.0188f },
        { "showEditor_k",              0.0215f, 0.0505f, 0.025f,  0.0282f },
        { "showSequencer_k",           0.0771f, 0.0505f, 0.025f,  0.0282f },
        { "showSetup_k",               0.1326f, 0.0505f, 0.025f,  0.0282f },
        { "showMapping_k",             0.1889f, 0.0505f, 0.025f,  0.0282f },
        { "showLibrarian_k",           0.2438f, 0.0505f, 0.025f,  0.0282f },
        { "save_k",                    0.6181f, 0.0505f, 0.025f,  0.0282f },
        { "saveAs_k",                  0.6806f, 0.0505f, 0.025f,  0.0282f },
        { "captureHardwareSettings_k", 0.7431f, 0.0505f, 0.025f,  0.0282f },
        { "randomize_k",               0.8056f, 0.0505f, 0.025f,  0.0282f },
        { "initPreset_k",              0.8674f, 0.0505f, 0.025f,  0.0282f },
    };

    const char* const pageButtonNames[] = { "showEditor_k", "showSequencer_k", "showSetup_k", "showLibrarian_k", "showMapping_k" };
    const char* const actionButtonNames[] = { "save_k", "saveAs_k", "captureHardwareSettings_k", "randomize_k", "initPreset_k" };
    constexpr int pageButtonGroup = 1;

    // "currentPanel" values and the page button each one selects.
    const std::pair<const char*, const char*> panelButtons[] =
    {
        { "Editor", "showEditor_k" }, { "Sequencer", "showSequencer_k" }, { "Setup", "showSetup_k" },
        { "Mapping", "showMapping_k" }, { "Librarian", "showLibrarian_k" },
    };

}

// The buttons are added to the editor itself, not to this object, so their bounds are in the
// editor's coordinates.
EditorTopBar::EditorTopBar (juce::Component& editorToHoldButtons)
    : editor (editorToHoldButtons)
{
    const auto off = ImageStrip::load (BinaryData::pushbutton_rectangle_off_png, BinaryData::pushbutton_rectangle_off_pngSize);
    const auto on = ImageStrip::load (BinaryData::pushbutton_rectangle_on_png, BinaryData::pushbutton_rectangle_on_pngSize);

    addCategoryArrow ("categoryDecrement_k", BinaryData::arrow_downPresetSelectorOff_png, BinaryData::arrow_downPresetSelectorOff_pngSize,
                      BinaryData::arrow_downPresetSelectorOn_png, BinaryData::arrow_downPresetSelectorOn_pngSize);
    addCategoryArrow ("categoryIncrement_k", BinaryData::arrow_upPresetSelectorOff_png, BinaryData::arrow_upPresetSelectorOff_pngSize,
                      BinaryData::arrow_upPresetSelectorOn_png, BinaryData::arrow_upPresetSelectorOn_pngSize);

    for (auto* name : pageButtonNames)
        addPushButton (name, off, on);

    for (auto* name : actionButtonNames)
        addPushButton (name, off, on);

    // Only the page buttons toggle and stay lit; the action buttons keep their plain behaviour and
    // show the lit image while held down.
    for (auto* name : pageButtonNames)
    {
        auto* button = findButton (name);
        button->setRadioGroupId (pageButtonGroup);
        button->setClickingTogglesState (true);
        button->setLookAndFeel (&pageButtonLook);
    }
}

EditorTopBar::~EditorTopBar()
{
    // The page buttons point to pageButtonLook, which belongs to this object, so they have to let
    // go of it before it is destroyed.
    for (auto* button : buttons)
    {
        button->removeListener (this);
        button->setLookAndFeel (nullptr);
    }
}

juce::ImageButton& EditorTopBar::addImageButton (const juce::String& name)
{
    auto* button = buttons.add (new juce::ImageButton (name));
    button->addListener (this);
    editor.addAndMakeVisible (button);
    return *button;
}

void EditorTopBar::addPushButton (const char* name, const juce::Image& off, const juce::Image& on)
{
    // The three images are for normal, mouse over and down. An image button also shows its down
    // image while toggled on, which is what lights the current page's button. The first flag keeps
    // the image from setting the button's size; layOut does that.
    addImageButton (name).setImages (false, true, true, off, 1.0f, {}, off, 1.0f, {}, on, 1.0f, {});
}

void EditorTopBar::addCategoryArrow (const char* name, const void* off, int offSize, const void* on, int onSize)
{
    const auto normal = ImageStrip::load (off, offSize);
    auto& arrow = addImageButton (name);
    // The arrow brightens from 0.6 to 0.8 opacity under the mouse, with a faint yellow tint.
    arrow.setImages (false, true, true, normal, 0.6f, {}, normal, 0.8f, juce::Colour (0x30ffff00), ImageStrip::load (on, onSize), 1.0f, {});
    arrow.setClickingTogglesState (false);
    // Acts on the press rather than the release, so that holding the arrow steps at once and then
    // repeats: first after 700 ms, then every 200 ms, speeding up to 100 ms.
    arrow.setTriggeredOnMouseDown (true);
    arrow.setRepeatSpeed (700, 200, 100);
}

juce::Button* EditorTopBar::findButton (const juce::String& name) const
{
    for (auto* button : buttons)
        if (button->getName() == name)
            return button;

    // No match gives null, which the callers in this class do not test for: they must pass a name
    // from the tables.
    return nullptr;
}

juce::Rectangle<int> EditorTopBar::proportional (juce::Rectangle<int> area, float x, float y, float w, float h)
{
    // Only the area's size counts, not its position. In an area of 1000 by 1000,
    // categoryIncrement_k lands at 592, 55 and is 11 wide and 19 high.
    auto scaled = [] (float p, int size) { return juce::roundToInt (p * (float) size); };
    return { scaled (x, area.getWidth()), scaled (y, area.getHeight()),
             scaled (w, area.getWidth()), scaled (h, area.getHeight()) };
}

void EditorTopBar::layOut (juce::Rectangle<int> editorArea)
{
    for (const auto& placement : buttonPlacements)
        findButton (placement.name)->setBounds (proportional (editorArea, placement.x, placement.y, placement.w, placement.h));
}

void EditorTopBar::restorePage (const juce::String& currentPanel)
{
    // Stays the choice when the stored value is empty or matches none of the panels.
    const char* buttonName = "showEditor_k";

    for (const auto& [value, button] : panelButtons)
        if (currentPanel == value)
            buttonName = button;

    // The synchronous notification runs buttonClicked before this returns, so onPageChosen must be
    // set by then for the page to be opened. A button that is already on sends nothing.
    findButton (buttonName)->setToggleState (true, juce::sendNotificationSync);
}

bool EditorTopBar::isPageShown (const juce::String& pageButtonName) const
{
    return findButton (pageButtonName)->getToggleState();
}

void EditorTopBar::buttonClicked (juce::Button* button)
{
    const auto name = button->getName();

    // The group number separates the page buttons from the rest, which have none. Pressing the
    // page button that is already on reports its page again.
    if (button->getRadioGroupId() == pageButtonGroup)
    {
        // Only the button that ends up on acts; the radio group's switch-offs do nothing.
        if (button->getToggleState() && onPageChosen != nullptr)
            onPageChosen (name);
    }
    else if (name == "categoryIncrement_k" || name == "categoryDecrement_k")
    {
        // The signs run against the names: the increment arrow, drawn pointing up, reports -1 and
        // the decrement arrow 1.
        if (onCategoryStep != nullptr)
            onCategoryStep (name == "categoryIncrement_k" ? -1 : 1);
    }
    else if (onAction != nullptr)
    {
        // What is left are the action buttons; the receiver tells them apart by the name alone.
        onAction (name);
    }
}
