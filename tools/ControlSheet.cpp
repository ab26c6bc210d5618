/*
 * Builds one large component filled with sample controls in fixed states and turns it into an
 * image. The constructor does all the building: each add method creates controls at fixed
 * coordinates through add(), which hands them to the sheet's array, and notes any headings with
 * caption(). paint() draws the background and those headings beneath the controls, and render()
 * takes the snapshot. No user is there to press or type, so held buttons and open text fields are
 * forced by code.
 */
#include "ControlSheet.h"
#include "BinaryData.h"
#include "Arp_BF_Mode.h"
#include "Arp_Range_k.h"
#include "Editor_HighRange.h"
#include "EmbeddedFonts.h"
#include "Extended_AttackCurve.h"
#include "Filter_Slope_k.h"
#include "Glide_Osc_k.h"
#include "Glide_Type_k.h"
#include "ImageStrip.h"
#include "KeySlider.h"
#include "Mod_Dest_k.h"
#include "Mod_Pitch_Dest_k.h"
#include "Osc2_KB_Ctrl_k.h"
#include "Qln52PopValue.h"
#include "Qln52Slider.h"
#include "Qln52_NumSlider.h"
#include "SequencerModAmountSlider.h"
#include "SetupVarianceSlider.h"

namespace
{
    constexpr int sheetWidth = 1440, sheetHeight = 1440;
    // The switch rows start at x 30 and are at most 820 wide where more than one fits, so they end
    // by 850, clear of the value fields that start at 900.
    constexpr int frontPanelTop = 640, ledColumnWidth = 820, fieldRowHeight = 70;

    /** Sets a value and tells the value object's listeners at once, as the message loop
        would before the control is next painted: the LEDs and labels follow through them. */
    void showValue (juce::Slider& slider, double value)
    {
        slider.setValue (value, juce::dontSendNotification);
        // The message goes out even when the value has not changed, so a fresh slider set to 0
        // still brings its display up to date.
        slider.getValueObject().getValueSource().sendChangeMessage (true);
    }

    juce::Image embedded (const char* resourceName)
    {
        int size = 0;
        // The name is the file's name with its dot turned into an underscore. For a name it does
        // not know, the lookup returns a null pointer and a size of 0, which go on to the loader
        // as they are.
        const auto* data = BinaryData::getNamedResource (resourceName, size);
        return ImageStrip::load (data, size);
    }

    /** The list a selector opens, painted by the selector's look as the framework would. */
    class PopupSample : public juce::Component
    {
    public:
        PopupSample (juce::LookAndFeel& look, juce::StringArray itemTexts)
            : items (std::move (itemTexts))
        {
            setLookAndFeel (&look);
        }

        ~PopupSample() override  { setLookAndFeel (nullptr); }

        void paint (juce::Graphics& g) override
        {
            auto& look = getLookAndFeel();
            look.drawPopupMenuBackground (g, getWidth(), getHeight());
            // Rows start 2 pixels down; the callers' height leaves the same margin below the last
            // one.
            juce::Rectangle<int> item (0, 2, getWidth(), 17);

            for (int i = 0; i < items.size(); ++i)
            {
                const bool separator = items[i].isEmpty();
                const auto area = item.withHeight (separator ? 14 : 17);
                // The row's index picks the state it shows: 1 is highlighted, 2 ticked, 3 has a
                // submenu and 4 is inactive. The list passed in must keep its order for the texts
                // to match.
                look.drawPopupMenuItem (g, area, separator, i != 4, i == 1, i == 2, i == 3,
                                        items[i], {}, nullptr, nullptr);
                item.setY (area.getBottom());
            }
        }

    private:
        juce::StringArray items;
    };
}

ControlSheet::ControlSheet()
    : topBar (embedded ("topBar_png"))
{
    setSize (sheetWidth, sheetHeight);
    // Everything added from here to the pop-ups is already a child of the sheet when the editor's
    // style is applied. The selectors and menu samples come after that call, so the looks they set
    // for themselves are the last ones chosen.
    addKnobsAndSwitches();
    addSliders();
    addButtons();
    addReadOuts();
    addValuePopups();
    editorLook.setOverallStyle (this);
    addSelectors();
    addPopupSample();
    addLedSelectors();
    addValueFields();
}

ControlSheet::~ControlSheet()
{
    // The controls hold plain pointers to looks that are members of this sheet. Clearing them here
    // detaches every control before any member is destroyed, whatever order the members are
    // declared in.
    for (auto* control : controls)
        control->setLookAndFeel (nullptr);
}

// Creates a control from the remaining arguments, gives it its bounds and shows it. The array owns
// it, so the reference stays good as long as the sheet lives and must not be deleted by the
// caller. Later controls lie over earlier ones where they overlap, so the order of the calls
// matters.
template <typename ControlType, typename... Args>
ControlType& ControlSheet::add (juce::Rectangle<int> bounds, Args&&... args)
{
    auto* control = new ControlType (std::forward<Args> (args)...);
    controls.add (control);
    control->setBounds (bounds);
    addAndMakeVisible (control);
    return *control;
}

void ControlSheet::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1f2024));
    // The bar is drawn at its own pixel size from the top left corner, so that the controls placed
    // on it by fixed coordinates meet its picture.
    g.drawImage (topBar, 0, 0, topBar.getWidth(), topBar.getHeight(), 0, 0, topBar.getWidth(), topBar.getHeight());
    g.setFont (EmbeddedFonts::sans (11.0f));
    g.setColour (juce::Colour (0xffc8c2b4));

    for (const auto& [text, area] : captions)
        g.drawText (text, area, juce::Justification::centredLeft, true);
}

void ControlSheet::caption (const juce::String& text, juce::Rectangle<int> area)
{
    // Headings are kept because the controls are built before there is anything to draw on;
    // paint() goes through them each time.
    captions.emplace_back (text, area);
}

void ControlSheet::addKnobsAndSwitches()
{
    auto rotary = [this] (juce::Rectangle<int> bounds, double maximum, double value)
    {
        auto& knob = add<Qln52Slider> (bounds, "knob");
        // Only the value is set, without telling listeners; the knob paints itself from it.
        knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        knob.setRange (0.0, maximum, 1.0);
        knob.setValue (value, juce::dontSendNotification);
    };

    int x = 30;
    for (auto value : { 0.0, 4096.0, 8192.0, 12288.0, 16383.0 })
        rotary ({ (x += 84) - 84, 130, 72, 78 }, 16383.0, value);

    for (auto value : { 0.0, 8192.0, 16383.0 })
        rotary ({ (x += 140) - 140, 120, 126, 127 }, 16383.0, value);

    x = 30;
    for (int position = 0; position < 6; ++position)
        rotary ({ (x += 88) - 88, 270, 76, 88 }, 5.0, position);

    x += 30;
    for (int position = 0; position < 4; ++position)
        rotary ({ (x += 88) - 88, 270, 76, 87 }, 3.0, position);
}

void ControlSheet::addSliders()
{
    auto linear = [this] (juce::Rectangle<int> bounds, juce::Slider::SliderStyle style, double maximum, double value)
    {
        auto& slider = add<juce::Slider> (bounds);
        slider.setSliderStyle (style);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider.setRange (0.0, maximum, 1.0);
        slider.setValue (value, juce::dontSendNotification);
    };

    int x = 30;
    for (auto value : { 0.0, 8192.0, 16383.0 })
        linear ({ (x += 50) - 50, 390, 34, 167 }, juce::Slider::LinearVertical, 16383.0, value);

    for (int row = 0; row < 3; ++row)
        linear ({ 200, 400 + row * 40, 220, 22 }, juce::Slider::LinearHorizontal, 100.0, row * 50.0);
}

void ControlSheet::addButtons()
{
    const auto stand_in = embedded ("pushbutton_rectangle_off_png");
    auto button = [this, &stand_in] (juce::Rectangle<int> bounds, bool on, bool held)
    {
        auto& b = add<juce::ImageButton> (bounds);
        // The first argument keeps the bounds given to add() instead of taking the image's size.
        // With no images for the over and down states the button falls back to this one in every
        // state, so any difference between them has to come from the look that paints it.
        b.setImages (false, true, true, stand_in, 1.0f, {}, {}, 1.0f, {}, {}, 1.0f, {});
        b.setToggleState (on, juce::dontSendNotification);

        if (held)
            b.setState (juce::Button::buttonDown);
    };

    // The page buttons and action buttons where the top bar has their wells.
    for (auto x : { 31, 111, 191, 272, 351 })
        button ({ x, 43, 36, 24 }, x == 111, false);

    for (auto x : { 890, 980, 1070, 1160, 1249 })
        button ({ x, 43, 36, 24 }, false, x == 980);

    int x = 470;
    for (int frame = 0; frame < 4; ++frame)
    {
        // The four frames run through both flags: 0 is off, 1 off and held, 2 on, 3 on and held.
        // The smaller button below is 26 wide against 36, so 5 pixels to the right centres it.
        button ({ x, 400, 36, 25 }, frame >= 2, frame % 2 == 1);
        button ({ x + 5, 450, 26, 26 }, frame >= 2, frame % 2 == 1);
        x += 50;
    }

    auto& led = add<juce::ImageButton> ({ 1351, 25, 60, 60 });
    // An image button shows its down image while it is toggled on, so the second picture is the
    // one seen here.
    led.setImages (false, true, true, embedded ("drelLogoMidiMonitorOff_png"), 1.0f, {}, {}, 1.0f, {},
                   embedded ("drelLogoMidiMonitorOn_png"), 1.0f, {});
    led.setToggleState (true, juce::dontSendNotification);
}

void ControlSheet::addReadOuts()
{
    auto combo = [this] (juce::Rectangle<int> bounds, const juce::String& text, bool enabled)
    {
        auto& box = add<juce::ComboBox> (bounds);
        // Item ids start at 1 because a combo box takes 0 to mean that nothing is selected.
        box.addItem (text, 1);
        box.setSelectedId (1, juce::dontSendNotification);
        box.setEnabled (enabled);
    };

    combo ({ 720, 400, 150, 16 }, "LFO TRI", true);
    combo ({ 720, 430, 150, 16 }, "DISABLED", false);
    // Thirty characters in 220 pixels show what becomes of a text that is long for its box.
    combo ({ 720, 460, 220, 22 }, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", true);

    // The text goes straight into the label, so it shows what is written here and not the slider's
    // own value.
    add<Qln52_NumSlider> ({ 1000, 400, 55, 20 }, "steps").getLabel()->setText ("64", juce::dontSendNotification);
    add<SequencerModAmountSlider> ({ 1000, 430, 40, 20 }, "amount").getLabel()->setText ("50%", juce::dontSendNotification);
    add<SetupVarianceSlider> ({ 1000, 460, 70, 20 }, "variance").getLabel()->setText ("12.3 c", juce::dontSendNotification);
    add<juce::TextEditor> ({ 1100, 400, 150, 24 }).setText ("NAME 42");
}

void ControlSheet::addSelectors()
{
    auto selector = [this] (juce::Rectangle<int> bounds, juce::LookAndFeel& look, const juce::String& text)
    {
        auto& box = add<juce::ComboBox> (bounds);
        box.addItem (text, 1);
        box.setSelectedId (1, juce::dontSendNotification);

        for (auto id : { juce::ComboBox::backgroundColourId, juce::ComboBox::buttonColourId,
                         juce::ComboBox::outlineColourId, juce::ComboBox::arrowColourId })
            box.setColour (id, juce::Colours::transparentBlack);

        box.setColour (juce::ComboBox::textColourId, juce::Colour (200, 150, 50));
        // The box keeps the look's address, not a copy, so the look passed in has to outlive it;
        // the callers pass members of the sheet.
        box.setLookAndFeel (&look);
    };

    selector ({ 437, 30, 208, 44 }, presetLook, "FAT BRASS LEAD 2024");
    selector ({ 663, 53, 208, 22 }, categoryLook, "BASS");

    // Both arrows overlap the right end of the category selector, which covers x 663 to 871 and y
    // 53 to 75. They are added after it so that they lie on top.
    auto& arrowUp = add<juce::ImageButton> ({ 853, 47, 16, 16 });
    arrowUp.setImages (false, true, true, embedded ("arrow_upPresetSelectorOff_png"), 0.6f, {}, {}, 0.8f, {},
                       embedded ("arrow_upPresetSelectorOn_png"), 1.0f, {});
    auto& arrowDown = add<juce::ImageButton> ({ 853, 64, 16, 16 });
    arrowDown.setImages (false, true, true, embedded ("arrow_downPresetSelectorOff_png"), 0.6f, {}, {}, 0.8f, {},
                         embedded ("arrow_downPresetSelectorOn_png"), 1.0f, {});

    auto& sans = add<juce::ComboBox> ({ 1100, 440, 160, 22 });
    sans.addItem ("Category Bass", 1);
    sans.setSelectedId (1, juce::dontSendNotification);
    sans.setLookAndFeel (&sansLook);
}

void ControlSheet::addPopupSample()
{
    const juce::StringArray items { "BASS", "LEAD", "PAD", "SEQUENCE", "INACTIVE", "", "USER" };
    // Six text rows of 17, one separator of 14 and a margin of 2 above and below make 120 pixels.
    // Adding an item to the list means changing this sum too.
    add<PopupSample> ({ 1100, 500, 100, 17 * 6 + 14 + 4 }, presetLook, items);
    add<PopupSample> ({ 1220, 500, 100, 17 * 6 + 14 + 4 }, categoryLook, items);
}

/** Each switch of the front panel on a line of its own: at every value its table knows,
    then with each of its step buttons held down. */
void ControlSheet::addLedSelectors()
{
    int y = frontPanelTop;
    // Each call returns the y at which the next row may start, so a switch can be added or taken
    // out without moving the others by hand.
    y = addLedSelectorRow<Glide_Type_k> ("Glide_Type_k", y);
    y = addLedSelectorRow<Glide_Osc_k> ("Glide_Osc_k", y);
    y = addLedSelectorRow<Mod_Pitch_Dest_k> ("Mod_Pitch_Dest_k", y);
    y = addLedSelectorRow<Osc2_KB_Ctrl_k> ("Osc2_KB_Ctrl_k", y);
    y = addLedSelectorRow<Filter_Slope_k> ("Filter_Slope_k", y);
    y = addLedSelectorRow<Mod_Dest_k> ("Mod_Dest_k", y);
    y = addLedSelectorRow<Arp_Range_k> ("Arp_Range_k", y);
    y = addLedSelectorRow<Editor_HighRange> ("Editor_HighRange", y);
    y = addLedSelectorRow<Arp_BF_Mode> ("Arp_BF_Mode", y);
    addLedSelectorRow<Extended_AttackCurve> ("Extended_AttackCurve", y);
}

template <typename SelectorType>
int ControlSheet::addLedSelectorRow (const char* className, int y)
{
    const auto table = SelectorType::table();
    // The lamp button lights for 2 only; the others know one lit set per value.
    const int values = table.buttonIsTheLamp ? 3 : (int) table.litForValue.size();
    // At least 44 pixels lie between the left edges of two neighbours: a design 20 wide still gets
    // 44, one 50 wide gets 62.
    const int pitch = juce::jmax (table.designWidth + 12, 44);
    const int stateCount = values + (int) table.stepButtons.size();
    caption (juce::String (className) + "   values 0.." + juce::String (values - 1) + ", then each step button held",
             { 30, y, 820, 14 });

    // With a pitch of 62, 13 fit on a line, and 14 states need (14 + 12) / 13 = 2 lines. A pitch
    // above 820 would give 0 and a division by zero below, hence the minimum of 1.
    const int perLine = juce::jmax (1, ledColumnWidth / pitch);
    const int lines = (stateCount + perLine - 1) / perLine;

    for (int state = 0; state < stateCount; ++state)
    {
        const auto bounds = juce::Rectangle<int> (30 + (state % perLine) * pitch, y + 20 + (state / perLine) * (table.designHeight + 8),
                                                  table.designWidth, table.designHeight);
        auto& selector = add<SelectorType> (bounds, className);
        // Three values give a range of 0 to 2. The minimum of 1 keeps the range from being empty
        // when the table has a single value.
        selector.setRange (0.0, juce::jmax (1.0, (double) values - 1.0), 1.0);

        if (state < values)
        {
            showValue (selector, state);
        }
        else
        {
            showValue (selector, 0.0);
            // The states after the values stand for the step buttons: with 3 values, state 3 holds
            // button 0. The value is put at 0 first so that the held button is the only change
            // from the first picture.
            selector.getStepButton (state - values).setState (juce::Button::buttonDown);
        }
    }

    // Allows 20 for the heading, each line with its gap of 8, and 14 before the next row. Two
    // lines of a 40-high design starting at 640 end at 770.
    return y + 20 + lines * (table.designHeight + 8) + 14;
}

/** The note control and the numeric fields, idle and with their text field open. */
void ControlSheet::addValueFields()
{
    const int x = 900;
    int y = frontPanelTop;
    caption ("KeySlider   C3, -, G8, typing", { x, y, 500, 14 });

    for (int state = 0; state < 4; ++state)
    {
        auto& note = add<KeySlider> ({ x + state * 70, y + 22, 50, 20 }, nullptr, -1, 127, juce::String(),
                                     juce::Colours::black, juce::Colours::white);
        note.setColours (juce::Colours::transparentBlack, juce::Colour (200, 150, 50), juce::Colours::grey,
                         juce::Colours::black, juce::Colours::black, juce::Colours::whitesmoke);
        // States 0 and 3 both show 60; only the last opens its field, and only after the value is
        // set.
        note.setValue (state == 1 ? -1 : state == 2 ? 127 : 60);

        if (state == 3)
            note.getLabel().showEditor();
    }

    auto field = [this] (juce::Rectangle<int> bounds, double maximum, double value, bool bar, bool centred, int offset, bool typing)
    {
        auto& number = add<Qln52_NumSlider> (bounds, "field");
        number.setRange (0.0, maximum, 1.0);
        number.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        number.setTextBoxStyle (juce::Slider::NoTextBox, true, 80, 20);
        number.setColour (juce::Slider::thumbColourId, juce::Colour (0xff5a4a2a));
        number.setColour (juce::Slider::textBoxTextColourId, juce::Colour (200, 150, 50));
        number.setDisplayBar (bar, centred);
        number.setOffset (offset);
        // The range, bar and offset are set before the value, so the listeners told here already
        // find them in place.
        showValue (number, value);

        // A label copies its text into the editor when that opens, so the value has to be shown
        // first.
        if (typing)
            number.getLabel()->showEditor();
    };

    y += fieldRowHeight;
    caption ("Qln52_NumSlider   plain: 0, 64, 127, typing", { x, y, 500, 14 });
    for (int state = 0; state < 4; ++state)
        field ({ x + state * 70, y + 22, 50, 20 }, 127.0, state == 1 ? 64.0 : state == 2 ? 127.0 : 0.0, false, false, 0, state == 3);

    y += fieldRowHeight;
    caption ("with bar: 0, 64, 127, typing", { x, y, 500, 14 });
    for (int state = 0; state < 4; ++state)
        field ({ x + state * 70, y + 22, 50, 20 }, 127.0, state == 1 ? 64.0 : state == 2 ? 127.0 : 0.0, true, false, 0, state == 3);

    y += fieldRowHeight;
    caption ("centred bar, shown -128..127: 0, 128, 255, typing", { x, y, 500, 14 });
    // The offset of -128 is added for display only: the values 0, 128 and 255 within the slider's
    // range read as -128, 0 and 127.
    for (int state = 0; state < 4; ++state)
        field ({ x + state * 70, y + 22, 50, 20 }, 255.0, state == 1 ? 128.0 : state == 2 ? 255.0 : 0.0, true, true, -128, state == 3);
}

/** The value pop-up right of a knob in the sheet's left half, left of one in its right
    half (mirrored), and open for typing. */
void ControlSheet::addValuePopups()
{
    auto knobWithPopup = [this] (int x, int top, const juce::String& text, bool typing)
    {
        auto& knob = add<Qln52Slider> ({ x, top, 72, 78 }, "knob");
        knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        knob.setRange (0.0, 16383.0, 1.0);
        // The knob stays at 8192 in all three samples; the pop-up's text is given separately and
        // does not follow it.
        knob.setValue (8192.0, juce::dontSendNotification);

        auto& popup = add<Qln52PopValue> ({ 0, 0, 60, 41 });
        popup.setText (text, 1);
        // The pop-up is created in the sheet's corner and handed the knob to be shown at. The knob
        // already has its bounds by then, as add() sets them before it returns.
        popup.showAt (&knob, 1);

        if (typing)
            popup.getLabel()->showEditor();
    };

    caption ("Qln52PopValue   right of a knob", { 240, 505, 300, 14 });
    // The sheet's middle is at 720: this knob ends at 322, in the left half, while those at 1130
    // and 1320 lie in the right half.
    knobWithPopup (250, 525, "8192", false);
    caption ("Qln52PopValue   left of a knob in the right half, then typing", { 1000, 110, 420, 14 });
    knobWithPopup (1130, 150, "50 %", false);
    knobWithPopup (1320, 150, "12000", true);
}

juce::Image ControlSheet::render (float scale)
{
    // Paints the sheet and its children into an image without needing a window. The scale
    // multiplies the size in pixels, so 2 gives 2880 by 2880.
    return createComponentSnapshot (getLocalBounds(), true, scale);
}
