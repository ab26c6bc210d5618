/*
 * Checks the looks that draw a control as one frame out of a strip of frames stacked in a single
 * image. codedStrip makes strips whose frames can be told apart, and frameShown reads from a
 * picture of the control which frame was drawn, with -1 for none. A test sets a value or button
 * state and compares frame numbers, for the most part through a PaintedSlider, which ties a slider
 * to the look under test. The final test turns to the embedded images and how long their pixels
 * stay in memory.
 */
#include <gtest/gtest.h>
#include "BinaryData.h"
#include "Chickenhead_x4_LookAndFeel.h"
#include "ImageStrip.h"
#include "Chickenhead_x6_LookAndFeel.h"
#include "Knob_big_LookAndFeel.h"
#include "Knob_small_280_LookAndFeel.h"
#include "LookTestSupport.h"
#include "Pushbutton_rectangle_LookAndFeel.h"
#include "Pushbutton_round_LookAndFeel.h"
#include "SetupSliderThumbLookAndFeel.h"
#include "Wheel_LookAndFeel.h"

using namespace LookTestSupport;

namespace
{
    /** A slider wide open, so that values outside the instrument's range reach the look. */
    struct PaintedSlider
    {
        // The slider keeps only a pointer to the look, so the look must outlive it. The tests
        // declare the look first, which makes it the last to be destroyed.
        PaintedSlider (juce::LookAndFeel& look, juce::Slider::SliderStyle style, int width, int height)
        {
            slider.setSliderStyle (style);
            slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            // JUCE clips a value to the slider's range before the look sees it, so the range is
            // far wider than any value tested. An interval of 0 leaves values unrounded.
            slider.setRange (-100000.0, 100000.0, 0.0);
            slider.setSize (width, height);
            slider.setLookAndFeel (&look);
        }

        // JUCE expects no component to be using a look when the look is destroyed, so the slider
        // lets go of it first.
        ~PaintedSlider()  { slider.setLookAndFeel (nullptr); }

        int frameAt (double value)
        {
            slider.setValue (value, juce::dontSendNotification);
            return frameShown (slider);
        }

        juce::Slider slider;
    };

    struct ValueAndFrame { double value; int frame; };
}

TEST (ImageStripLooks, KnobsSpreadTheirRangeOverFramesThreeTo124AndClampOutsideIt)
{
    // The table agrees with 3 + value * 122 / 16384, with the product's fraction cut off towards
    // zero and the sum held to 0 to 127. 134 gives 0.998 and so frame 3, and 135 gives 1.005 and
    // so frame 4. -100 gives -0.74, cut to 0, and stays on 3, while -300 gives -2.2 and frame 1.
    const ValueAndFrame cases[] = {
        { 0.0, 3 }, { 134.0, 3 }, { 135.0, 4 }, { 8192.0, 64 }, { 16383.0, 124 }, { 16384.0, 125 },
        { 16520.0, 126 }, { 20000.0, 127 }, { 99999.0, 127 }, { -100.0, 3 }, { -300.0, 1 }, { -1000.0, 0 },
    };

    Knob_small_280_LookAndFeel small (codedStrip (72, 78, 128));
    Knob_big_LookAndFeel big (codedStrip (126, 126, 128));
    PaintedSlider smallKnob (small, juce::Slider::RotaryVerticalDrag, 72, 78);
    PaintedSlider bigKnob (big, juce::Slider::RotaryVerticalDrag, 126, 127);

    for (const auto& c : cases)
    {
        EXPECT_EQ (smallKnob.frameAt (c.value), c.frame) << "small knob, value " << c.value;
        EXPECT_EQ (bigKnob.frameAt (c.value), c.frame) << "big knob, value " << c.value;
    }
}

TEST (ImageStripLooks, RotarySwitchesShowTheFrameOfTheirPosition)
{
    // These strips have one frame for each position, and the value is the frame number itself,
    // without scaling.
    Chickenhead_x6_LookAndFeel six (codedStrip (76, 88, 6));
    Chickenhead_x4_LookAndFeel four (codedStrip (76, 88, 4));
    PaintedSlider sixWay (six, juce::Slider::RotaryVerticalDrag, 76, 88);
    PaintedSlider fourWay (four, juce::Slider::RotaryVerticalDrag, 76, 87);

    for (int position = 0; position < 6; ++position)
        EXPECT_EQ (sixWay.frameAt (position), position);

    for (int position = 0; position < 4; ++position)
        EXPECT_EQ (fourWay.frameAt (position), position);

    EXPECT_EQ (fourWay.frameAt (4.0), -1) << "the strip is not clamped: beyond it nothing is drawn";
    EXPECT_EQ (sixWay.frameAt (-1.0), -1);
}

TEST (ImageStripLooks, WheelRoundsItsValueOntoAll128Frames)
{
    // The table agrees with value / 128 rounded to the nearest frame and held to 0 to 127. 63 is
    // 0.49 and gives 0, while 64 is exactly half and gives 1. 16320 is 127.5, which would round to
    // 128, one past the last frame.
    const ValueAndFrame cases[] = {
        { 0.0, 0 }, { 63.0, 0 }, { 64.0, 1 }, { 8192.0, 64 }, { 16191.0, 126 }, { 16255.0, 127 },
        { 16320.0, 127 }, { 16383.0, 127 },
        { 30000.0, 127 }, { -500.0, 0 },
    };

    Wheel_LookAndFeel look (codedStrip (32, 165, 128));

    for (auto style : { juce::Slider::LinearVertical, juce::Slider::LinearHorizontal })
    {
        PaintedSlider wheel (look, style, 34, 167);

        for (const auto& c : cases)
            EXPECT_EQ (wheel.frameAt (c.value), c.frame) << "value " << c.value;
    }
}

TEST (ImageStripLooks, PushButtonsPickTheirFrameFromToggleStateAndPress)
{
    struct Case { bool on; juce::Button::ButtonState state; int frame; };
    // Being on adds 2 and being pressed adds 1, so on and pressed is frame 3. Hovering looks the
    // same as normal.
    const Case cases[] = {
        { false, juce::Button::buttonNormal, 0 }, { false, juce::Button::buttonOver, 0 },
        { false, juce::Button::buttonDown, 1 }, { true, juce::Button::buttonNormal, 2 },
        { true, juce::Button::buttonOver, 2 }, { true, juce::Button::buttonDown, 3 },
    };

    Pushbutton_rectangle_LookAndFeel rectangle (codedStrip (36, 24, 4));
    Pushbutton_round_LookAndFeel round (codedStrip (26, 26, 4));
    // JUCE asks the look to draw an ImageButton only if the button has a valid image, so it is
    // given a tiny one. The frame that is checked comes from the look's own strip.
    const auto standIn = codedStrip (4, 4, 1);

    // The list's type is spelled out because pointers to two different classes give the braces no
    // common type to deduce.
    for (auto* look : std::initializer_list<juce::LookAndFeel*> { &rectangle, &round })
    {
        juce::ImageButton button;
        button.setImages (false, true, true, standIn, 1.0f, {}, {}, 1.0f, {}, {}, 1.0f, {});
        button.setSize (36, 25);
        button.setLookAndFeel (look);

        for (const auto& c : cases)
        {
            button.setToggleState (c.on, juce::dontSendNotification);
            button.setState (c.state);
            EXPECT_EQ (frameShown (button), c.frame) << "on " << c.on << ", state " << (int) c.state;
        }

        button.setLookAndFeel (nullptr);
    }
}

TEST (ImageStripLooks, SetupThumbKeepsItsSquareAtFullHeightAndDrawsNoTrack)
{
    SetupSliderThumbLookAndFeel look (codedStrip (25, 25, 1));
    PaintedSlider setting (look, juce::Slider::LinearHorizontal, 200, 20);
    // Replaces the wide range, so that the three values stand for the left end, the middle and the
    // right end of the travel.
    setting.slider.setRange (0.0, 100.0, 1.0);

    for (auto value : { 0.0, 50.0, 100.0 })
    {
        setting.slider.setValue (value, juce::dontSendNotification);
        const auto image = snapshot (setting.slider);
        const auto thumbPosition = (float) setting.slider.getPositionOfValue (value);
        // The thumb starts at nine tenths of the slider's position, cut to a whole pixel. A
        // position of 200, the full width, gives 180, from where a 20 pixel thumb just ends at the
        // edge.
        const auto left = (int) (0.9 * (double) thumbPosition);

        EXPECT_EQ (image.getPixelAt (left + 10, 10), frameColour (0)) << "value " << value;
        EXPECT_EQ (image.getPixelAt (left + 18, 18), frameColour (0)) << "a 20 x 20 thumb";
        // Starting at left + 21 leaves one pixel to spare beside the 20 pixel thumb. The check
        // before the thumb does likewise, and its jmax keeps the width from going negative near
        // the left end.
        EXPECT_EQ (maxAlpha (image, image.getBounds().withTrimmedLeft (left + 21)), 0) << "no track after the thumb";
        EXPECT_EQ (maxAlpha (image, image.getBounds().withWidth (juce::jmax (0, left - 1))), 0) << "nor before it";
    }
}

TEST (ImageStripLooks, BarStylesAreLeftToTheBaseLook)
{
    Wheel_LookAndFeel look (codedStrip (32, 165, 128));
    PaintedSlider bar (look, juce::Slider::LinearBar, 34, 167);
    bar.slider.setValue (8192.0, juce::dontSendNotification);
    // 8192 would be frame 64 if the wheel's strip were drawn, as the wheel test shows.
    EXPECT_NE (frameShown (bar.slider), 64);
}

TEST (ImageStripLooks, AnInvalidStripDrawsNothing)
{
    Knob_small_280_LookAndFeel knob { juce::Image() };
    Chickenhead_x6_LookAndFeel rotarySwitch { juce::Image() };
    Wheel_LookAndFeel wheel { juce::Image() };
    SetupSliderThumbLookAndFeel thumb { juce::Image() };
    Pushbutton_rectangle_LookAndFeel button { juce::Image() };

    // The looks stand before this array, so they are still alive when the sliders detach from
    // them.
    PaintedSlider sliders[] = {
        { knob, juce::Slider::RotaryVerticalDrag, 72, 78 },
        { rotarySwitch, juce::Slider::RotaryVerticalDrag, 76, 88 },
        { wheel, juce::Slider::LinearVertical, 34, 167 },
        { thumb, juce::Slider::LinearHorizontal, 100, 20 },
    };

    for (auto& s : sliders)
    {
        s.slider.setValue (1.0, juce::dontSendNotification);
        EXPECT_TRUE (isBlank (snapshot (s.slider)));
    }

    juce::ImageButton imageButton;
    // The button's own image is valid, so the look really is asked to draw and the blank result is
    // due to its missing strip.
    imageButton.setImages (false, true, true, codedStrip (4, 4, 1), 1.0f, {}, {}, 1.0f, {}, {}, 1.0f, {});
    imageButton.setSize (36, 24);
    imageButton.setLookAndFeel (&button);
    EXPECT_TRUE (isBlank (snapshot (imageButton)));
    imageButton.setLookAndFeel (nullptr);

    // Data that cannot be decoded has to end as an invalid image, which the looks above draw as
    // nothing.
    const char notPng[] = "not an image";
    EXPECT_FALSE (Knob_big_LookAndFeel (ImageStrip::load (notPng, (int) sizeof (notPng))).image.isValid());
}

TEST (ImageStripLooks, EmbeddedStripsDecodeOncePerProcess)
{
    Knob_big_LookAndFeel first, second;
    ASSERT_TRUE (first.image.isValid());
    // Compares addresses, not contents: both looks have to share the same pixels in memory.
    EXPECT_EQ (first.image.getPixelData(), second.image.getPixelData());
    // 128 frames of 126 pixels each make the height of 16128.
    EXPECT_EQ (first.image.getBounds(), juce::Rectangle<int> (126, 16128));

    // Held by no caller and dropped from the framework's image cache, a strip stays decoded.
    // An image of its size takes the pixels' place should they have been freed.
    auto strip = ImageStrip::load (BinaryData::topBar_png, BinaryData::topBar_pngSize);
    // Kept only as an address to compare with; it is not read through, as the pixels may be gone
    // by then.
    const auto* pixels = strip.getPixelData();
    const auto size = strip.getBounds();
    // Let go before the cache is cleared, because JUCE's cache keeps an image that somebody else
    // still holds.
    strip = {};
    juce::ImageCache::releaseUnusedImages();
    const juce::Image placeTaker (juce::Image::ARGB, size.getWidth(), size.getHeight(), true);
    EXPECT_EQ (ImageStrip::load (BinaryData::topBar_png, BinaryData::topBar_pngSize).getPixelData(), pixels);
}
