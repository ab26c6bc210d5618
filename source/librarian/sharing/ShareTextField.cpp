/*
 * Edits, lays out and paints text held as UTF-32, so a caret position is simply an index into
 * `text`. Edits by the user pass through replace(), which cuts them to the room left, records them
 * in the history and changes the text with apply(); undo() and redo() run that history backwards
 * and forwards through the same apply(). textChanged() then lays out, scrolls to the caret,
 * repaints and tells the owner, in that order, because finding the caret needs the fresh layout.
 * Caret moves without an edit go through moveCaretTo(), and the selection is whatever lies between
 * `anchor` and `caret`.
 */
#include "ShareTextField.h"
#include "ContextMenu.h"
#include <algorithm>

namespace
{
    // Where the framework's text editor puts its text, so the form looks as it did.
    const juce::BorderSize<int> border { 1, 1, 1, 3 };
    constexpr int leftIndent = 4, topIndent = 4, rightEdgeSpace = 2;

    bool isWordCharacter (char32_t character)
    {
        // Everything above 128 counts as part of a word, so a no-break space (160) or a
        // typographic dash does not end one.
        return juce::CharacterFunctions::isLetterOrDigit ((juce::juce_wchar) character) || character > 128;
    }

    // toText() and toString() reinterpret pointers between these two types, which only works while
    // their sizes agree.
    static_assert (sizeof (juce::CharPointer_UTF32::CharType) == sizeof (char32_t));

    std::u32string toText (const juce::String& from)
    {
        // The pointer leads into memory that belongs to `from`, so the characters are copied out
        // before returning.
        const auto utf32 = from.toUTF32();
        return std::u32string (reinterpret_cast<const char32_t*> (utf32.getAddress()), utf32.length());
    }

    juce::String toString (const std::u32string& from)
    {
        // The String constructor reads up to the null that c_str() guarantees at the end.
        return juce::String (juce::CharPointer_UTF32 (reinterpret_cast<const juce::CharPointer_UTF32::CharType*> (from.c_str())));
    }
}

ShareTextField::ShareTextField (bool manyLines, int maximumLengthToTake)
    : severalLines (manyLines), maximumLength (maximumLengthToTake)
{
    setWantsKeyboardFocus (true);
    setMouseCursor (juce::MouseCursor::IBeamCursor);
    scrollBar.setWantsKeyboardFocus (false);
    scrollBar.addListener (this);
    addChildComponent (scrollBar);
    // Makes the caret component and, through resized(), the first layout, which the caret and
    // mouse code relies on.
    lookAndFeelChanged();
}

ShareTextField::~ShareTextField()
{
    scrollBar.removeListener (this);
}

juce::String ShareTextField::getText() const
{
    return toString (text);
}

void ShareTextField::setText (const juce::String& newText)
{
    // A one-line field whose caret stood at the end keeps it there, showing the end.
    const bool keepAtEnd = ! severalLines && caret >= (int) text.size();
    // `keepAtEnd` must be known before this line, as it compares the caret with the old text. An
    // empty field counts as standing at its end, so the first text set in a one-line field leaves
    // the caret behind it.
    text = toText (newText);
    // The recorded edits hold positions in the old text and would damage the new one if replayed.
    history.clear();
    historyEnd = 0;
    lastEditWasTyping = false;
    layOut();
    // moveCaretTo() clamps the old position: a caret at 10 lands at 4 in a text of four
    // characters. The selection is dropped.
    moveCaretTo (keepAtEnd ? (int) text.size() : caret, false);
}

juce::String ShareTextField::getHighlightedText() const
{
    const auto selection = getHighlightedRegion();
    return toString (text.substr ((size_t) selection.getStart(), (size_t) selection.getLength()));
}

void ShareTextField::setCaretPosition (int position)
{
    moveCaretTo (position, false);
}

void ShareTextField::setHighlightedRegion (juce::Range<int> region)
{
    const auto all = juce::Range<int> (0, (int) text.size());
    // The anchor takes the start and the caret the end, so a later move with Shift changes the end
    // of the selection. Both are clamped to the text.
    anchor = all.clipValue (region.getStart());
    moveCaretTo (region.getEnd(), true);
}

void ShareTextField::insertTextAtCaret (const juce::String& newText)
{
    // The pairs go first; otherwise "a\r\nb" would come out with two line feeds instead of one.
    const auto lineFeedsOnly = newText.replace ("\r\n", "\n").replaceCharacter ('\r', '\n');
    // One line takes what was several as blanks between them.
    replace (getHighlightedRegion(), toText (severalLines ? lineFeedsOnly : lineFeedsOnly.replaceCharacter ('\n', ' ')), EditKind::other);
}

// The range must lie inside the text, since substr() throws for a start past its end. Callers keep
// to this by building it from the clamped caret and anchor.
void ShareTextField::replace (juce::Range<int> range, std::u32string replacement, EditKind kind)
{
    // What the range frees counts as room: with a maximum of 100, 98 characters and 3 of them
    // selected, room is 100 - 95 = 5, and a paste of 8 keeps its first 5. A text set longer than
    // the maximum can make room negative, which is taken as 0, so it can still be shortened.
    const auto room = maximumLength - ((int) text.size() - range.getLength());
    replacement.resize (std::min (replacement.size(), (size_t) std::max (0, room)));

    // Backspace at the very start ends here, without losing what could be redone or calling
    // onTextChange.
    if (range.isEmpty() && replacement.empty())
        return;

    // The removed characters are copied before apply() overwrites them. Typing "abc" records three
    // edits with startsGroup true, false, false. The test of historyEnd makes the oldest edit
    // start a group, even if onTextChange called setText() and emptied the history after the last
    // letter.
    Edit edit { range.getStart(), text.substr ((size_t) range.getStart(), (size_t) range.getLength()), replacement };
    // Letters typed one after another are undone together.
    edit.startsGroup = ! (kind == EditKind::typing && lastEditWasTyping && historyEnd > 0);
    // Edits that were undone fit the text as it was before this change, so they can no longer be
    // redone.
    history.resize (historyEnd);
    history.push_back (edit);
    forgetOldestEditsBeyondTheLimit();
    // Set only after the trimming, which may have shortened the history.
    historyEnd = history.size();

    apply (edit.at, range.getLength(), replacement);
    caret = anchor = edit.at + (int) replacement.size();
    textChanged();
    lastEditWasTyping = kind == EditKind::typing;
}

// Walks from the newest edit back while the sum stays within the limit; `kept` ends as the index
// of the oldest edit that stays. With edits of 900000, 800000 and 700000 characters, oldest first,
// the last two make 1500000 and the first would make 2400000, so it goes. The history must not be
// empty, or size() - 1 would wrap round.
void ShareTextField::forgetOldestEditsBeyondTheLimit()
{
    size_t held = 0, kept = history.size();

    while (kept > 0 && held + history[kept - 1].removed.size() + history[kept - 1].inserted.size() <= historyCharacterLimit)
    {
        --kept;
        held += history[kept].removed.size() + history[kept].inserted.size();
    }

    // The newest edit stays, however large, so the last change can always be undone.
    kept = std::min (kept, history.size() - 1);

    if (kept == 0)
        return;

    history.erase (history.begin(), history.begin() + (std::ptrdiff_t) kept);
    // The cut may fall inside a typed group. undo() runs back until it meets a start, so without
    // this it would step past the front of the history.
    history.front().startsGroup = true;
}

// Changes nothing but `text`; callers set the caret and then call textChanged(). Swapping the
// inserted and removed parts of an Edit gives the reverse change.
void ShareTextField::apply (int at, int removedLength, const std::u32string& inserted)
{
    text.replace ((size_t) at, (size_t) removedLength, inserted);
}

void ShareTextField::textChanged()
{
    layOut();
    showCaret();
    repaint();

    if (onTextChange != nullptr)
        onTextChange();
}

bool ShareTextField::undo()
{
    // True even with nothing to undo, so the key still counts as used.
    if (historyEnd == 0)
        return true;

    // The test after each step looks at the edit just undone. For "abc" typed in one go,
    // historyEnd runs 3, 2, 1, 0 and stops at the edit that starts the group.
    do
    {
        const auto& edit = history[--historyEnd];
        apply (edit.at, (int) edit.inserted.size(), edit.removed);
        caret = anchor = edit.at + (int) edit.removed.size();
    }
    while (! history[historyEnd].startsGroup);

    // The next letter typed must begin a group of its own, not join the one now at the end of the
    // history.
    lastEditWasTyping = false;
    textChanged();
    return true;
}

bool ShareTextField::redo()
{
    if (historyEnd == history.size())
        return true;

    // Here the test looks at the next edit, so a group is redone up to the start of the following
    // one or the end of the history.
    do
    {
        const auto& edit = history[historyEnd++];
        apply (edit.at, (int) edit.removed.size(), edit.inserted);
        caret = anchor = edit.at + (int) edit.inserted.size();
    }
    while (historyEnd < history.size() && ! history[historyEnd].startsGroup);

    lastEditWasTyping = false;
    textChanged();
    return true;
}

//==============================================================================
juce::Rectangle<int> ShareTextField::getViewArea() const
{
    auto area = border.subtractedFrom (getLocalBounds());

    // The answer depends on whether the bar is shown, which layOut() decides; a view area taken
    // before a layout may be out of date after it.
    if (scrollBar.isVisible())
        area.removeFromRight (scrollBar.getWidth());

    return area;
}

int ShareTextField::lineHeight() const
{
    return juce::roundToInt (font.getHeight());
}

// The bar is a parameter because layOut() has to try the width without it before it knows whether
// one is needed.
int ShareTextField::wrapWidth (bool scrollBarShown) const
{
    const auto width = border.subtractedFrom (getLocalBounds()).getWidth()
                     - (scrollBarShown ? getLookAndFeel().getDefaultScrollbarWidth() : 0);
    // A field 200 wide has 196 inside the border and 190 for text when no bar is shown. The lower
    // bound keeps the width positive in a field too small for its margins.
    return std::max (1, width - leftIndent - rightEdgeSpace);
}

juce::Point<int> ShareTextField::getTextOrigin() const
{
    // Scrolling moves the origin up and left: unscrolled it is (5, 5), and with scroll.y at 30 it
    // is (5, -25).
    return getViewArea().getPosition() + juce::Point<int> (leftIndent, topIndent) - scroll;
}

void ShareTextField::layOut()
{
    if (! severalLines)
    {
        layout.layOut (text, font, 0.0f);
        const auto contentWidth = juce::roundToInt (layout.getWidth()) + leftIndent + rightEdgeSpace;
        // Pulls the text back when it has become shorter: content 300 wide in a view of 196 allows
        // a scroll of up to 104, content of 150 none.
        scroll.x = juce::jlimit (0, std::max (0, contentWidth - getViewArea().getWidth()), scroll.x);
        return;
    }

    const auto viewHeight = border.subtractedFrom (getLocalBounds()).getHeight();
    // Counts the lines anew at each call, so it gives the height of the latest wrap: ten lines of
    // 14 make 144 with the indent.
    const auto heightOf = [this] { return (int) layout.getLines().size() * lineHeight() + topIndent; };
    layout.layOut (text, font, (float) wrapWidth (false));
    const bool needsBar = heightOf() > viewHeight;

    // The bar takes width from the text, so the lines are broken again at what remains.
    if (needsBar)
        layout.wrap (text, (float) wrapWidth (true));

    const auto contentHeight = heightOf();
    scroll.x = 0;
    scroll.y = juce::jlimit (0, std::max (0, contentHeight - viewHeight), scroll.y);
    scrollBar.setVisible (needsBar);
    // The limits come before the current range, which the bar clamps to them. No notification is
    // sent, as scroll.y already holds the value.
    scrollBar.setRangeLimits (0.0, (double) contentHeight, juce::dontSendNotification);
    scrollBar.setCurrentRange ((double) scroll.y, (double) viewHeight, juce::dontSendNotification);
}

void ShareTextField::resized()
{
    const auto thickness = getLookAndFeel().getDefaultScrollbarWidth();
    // Placed even while hidden, so it is in position as soon as layOut() shows it.
    scrollBar.setBounds (border.subtractedFrom (getLocalBounds()).removeFromRight (thickness));
    scrollBar.setSingleStepSize (lineHeight());
    layOut();
    // A new width can wrap the text differently and push the caret's line out of view.
    showCaret();
}

juce::Rectangle<int> ShareTextField::getCaretRectangle() const
{
    const auto line = layout.lineOf (caret);
    auto x = layout.xOf (line, caret);

    // Blanks left at the end of a wrapped line hang past its edge; the caret stays inside.
    if (severalLines)
        x = std::min (x, (float) wrapWidth (scrollBar.isVisible()));

    return { getTextOrigin().x + juce::roundToInt (x), getTextOrigin().y + line * lineHeight(), 2, lineHeight() };
}

int ShareTextField::getTextIndexAt (juce::Point<int> point) const
{
    const auto inText = point - getTextOrigin();
    const auto line = juce::jlimit (0, (int) layout.getLines().size() - 1, (int) std::floor ((float) inText.y / (float) lineHeight()));
    return layout.indexAt (line, (float) inText.x);
}

void ShareTextField::showCaret()
{
    const auto view = getViewArea();
    auto place = getCaretRectangle();

    // The caret is kept a fifth of the view away from the edge it went past; several lines
    // wrap, and never scroll sideways.
    if (! severalLines && (place.getX() < view.getX() || place.getRight() > view.getRight()))
    {
        // In a view from 1 to 197 the margin is 39. A caret whose right edge is at 207 adds 10 +
        // 39 = 49 to the scroll, unless the clamp below stops it at the end of the content.
        const auto margin = view.getWidth() / 5;
        const auto contentWidth = juce::roundToInt (layout.getWidth()) + leftIndent + rightEdgeSpace;
        scroll.x += place.getX() < view.getX() ? place.getX() - view.getX() - margin : place.getRight() - view.getRight() + margin;
        scroll.x = juce::jlimit (0, std::max (0, contentWidth - view.getWidth()), scroll.x);
    }

    if (severalLines && (place.getY() < view.getY() || place.getBottom() > view.getBottom()))
    {
        // On the first line the room above it comes into view too.
        const auto above = layout.lineOf (caret) == 0 ? topIndent : 0;
        scroll.y += place.getY() < view.getY() ? place.getY() - view.getY() - above : place.getBottom() - view.getBottom();
        scrollBar.setCurrentRange ((double) scroll.y, (double) view.getHeight(), juce::dontSendNotification);
        // Read back because the bar clamps the range to its limits; text and bar then agree.
        scroll.y = juce::roundToInt (scrollBar.getCurrentRangeStart());
    }

    // Worked out again, as the scroll may just have changed.
    place = getCaretRectangle();

    if (caretComponent != nullptr)
        caretComponent->setCaretPosition (place.getIntersection (view));
}

// Called when the bar itself is moved, by mouse, wheel or scroll keys; the code here that sets the
// range asks for no notification.
void ShareTextField::scrollBarMoved (juce::ScrollBar*, double newRangeStart)
{
    scroll.y = juce::roundToInt (newRangeStart);

    // The caret keeps its place in the text and may leave the view; the intersection is then
    // empty, so it is not drawn over the border.
    if (caretComponent != nullptr)
        caretComponent->setCaretPosition (getCaretRectangle().getIntersection (getViewArea()));

    repaint();
}

//==============================================================================
void ShareTextField::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::TextEditor::backgroundColourId));
    const auto view = getViewArea();
    juce::Graphics::ScopedSaveState state (g);
    // Keeps lines that are partly scrolled out from being painted over the border or the scroll
    // bar.
    g.reduceClipRegion (view);
    const auto clip = g.getClipBounds();
    const auto origin = getTextOrigin();
    const auto& lines = layout.getLines();
    const auto first = std::max (0, (clip.getY() - origin.y) / lineHeight());
    const auto last = std::min ((int) lines.size() - 1, (clip.getBottom() - origin.y) / lineHeight());
    // Measured from the text's origin, as the layout's positions are.
    const auto visibleX = juce::Range<float> ((float) (clip.getX() - origin.x), (float) (clip.getRight() - origin.x));

    for (int line = first; line <= last; ++line)
        drawLine (g, line, visibleX);
}

void ShareTextField::drawLine (juce::Graphics& g, int line, juce::Range<float> visibleX) const
{
    const auto& bounds = layout.getLines()[(size_t) line];
    // A character or two past each side, so a glyph cut by the view's edge is drawn whole.
    const auto shown = juce::Range<int> (std::max (bounds.start, layout.indexAt (line, visibleX.getStart()) - 1),
                                         std::min (bounds.end, layout.indexAt (line, visibleX.getEnd()) + 1));
    const auto origin = getTextOrigin().toFloat() + juce::Point<float> (0.0f, (float) (line * lineHeight()));
    const auto baseline = (float) juce::roundToInt (origin.y + (float) lineHeight() - font.getDescent());
    // Cut to the characters shown, so a selection reaching far out of view costs no more to draw.
    const auto selected = getHighlightedRegion().getIntersectionWith (shown);

    if (! selected.isEmpty())
    {
        // A field without the keys shows its selection paler.
        g.setColour (findColour (juce::TextEditor::highlightColourId).withMultipliedAlpha (hasKeyboardFocus (true) ? 1.0f : 0.5f));
        const auto left = origin.x + layout.xOf (line, selected.getStart());
        g.fillRect (juce::Rectangle<float> (left, origin.y, origin.x + layout.xOf (line, selected.getEnd()) - left, (float) lineHeight()));
    }

    // Each run starts where the layout puts its first character, not where the previous run's
    // glyphs ended, so the text stays in line with the caret and the selection's background.
    const auto drawRun = [&] (juce::Range<int> run, juce::Colour colour)
    {
        if (run.isEmpty())
            return;

        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, toString (text.substr ((size_t) run.getStart(), (size_t) run.getLength())),
                              origin.x + layout.xOf (line, run.getStart()), baseline);
        g.setColour (colour);
        glyphs.draw (g);
    };

    const auto textColour = findColour (juce::TextEditor::textColourId);

    if (selected.isEmpty())
        return drawRun (shown, textColour);

    // With characters 0 to 20 shown and 5 to 8 selected, the runs are 0 to 5, 5 to 8 and 8 to 20.
    // A selection touching an edge leaves an empty run, which drawRun skips.
    drawRun ({ shown.getStart(), selected.getStart() }, textColour);
    drawRun (selected, findColour (juce::TextEditor::highlightedTextColourId));
    drawRun ({ selected.getEnd(), shown.getEnd() }, textColour);
}

// Painted after the children, so the scroll bar and caret cannot cover the outline. A disabled
// field has none.
void ShareTextField::paintOverChildren (juce::Graphics& g)
{
    if (! isEnabled())
        return;

    // The outline of the look the editor installs: thicker while the keys come here.
    const bool focused = hasKeyboardFocus (true);
    g.setColour (findColour (focused ? juce::TextEditor::focusedOutlineColourId : juce::TextEditor::outlineColourId));
    g.drawRect (getLocalBounds(), focused ? 2 : 1);
}

void ShareTextField::focusGained (FocusChangeType)
{
    showCaret();
    repaint();
}

void ShareTextField::focusLost (FocusChangeType)
{
    // Letters typed after coming back are undone apart from those typed before.
    lastEditWasTyping = false;
    repaint();
}

// The caret component comes from the look, and so does the width of the scroll bar, hence the new
// component and the call to resized().
void ShareTextField::lookAndFeelChanged()
{
    caretComponent.reset (getLookAndFeel().createCaretComponent (this));
    addChildComponent (*caretComponent);
    resized();
}

//==============================================================================
bool ShareTextField::keyPressed (const juce::KeyPress& key)
{
    // Asked first: it turns navigation, clipboard and undo keys into calls of the public methods.
    // Only what it declines is looked at as Return, Escape or a character.
    if (juce::TextEditorKeyMapper<ShareTextField>::invokeKeyFunction (*this, key))
        return true;

    if (key == juce::KeyPress::returnKey)
    {
        // In a one-line field Return inserts nothing but is still reported as used, so it does not
        // travel on to the parent.
        if (severalLines)
            replace (getHighlightedRegion(), U"\n", EditKind::other);

        return true;
    }

    if (key == juce::KeyPress::escapeKey)
    {
        if (onEscapeKey != nullptr)
            onEscapeKey();

        return true;
    }

    const auto character = key.getTextCharacter();

    // Tab and the keys with a command are left to the form and the window.
    if (character < ' ' || character == 0x7f || key.getModifiers().isCommandDown() || key.getModifiers().isCtrlDown())
        return false;

    // Typed letters replace the selection, and only they are marked as typing, which lets
    // replace() group them.
    replace (getHighlightedRegion(), std::u32string (1, (char32_t) character), EditKind::typing);
    return true;
}

// Callers may pass a position outside the text, such as caret - 1 at the start; it is clamped
// here. Without `selecting` the anchor follows, which drops the selection.
void ShareTextField::moveCaretTo (int position, bool selecting)
{
    caret = juce::jlimit (0, (int) text.size(), position);

    if (! selecting)
        anchor = caret;

    // Letters typed after the caret has moved form a new undo group.
    lastEditWasTyping = false;
    showCaret();
    repaint();
}

// Skips blanks and punctuation first, then the word before them: in "one, two" position 8 leads to
// 5, and 5 leads past the blank and comma to 0.
int ShareTextField::findWordBreakBefore (int position) const
{
    while (position > 0 && ! isWordCharacter (text[(size_t) position - 1]))
        --position;

    while (position > 0 && isWordCharacter (text[(size_t) position - 1]))
        --position;

    return position;
}

// Stops at the end of a word, not the start of the next: in "one, two" 0 leads to 3, and 3 leads
// to 8.
int ShareTextField::findWordBreakAfter (int position) const
{
    const auto length = (int) text.size();

    while (position < length && ! isWordCharacter (text[(size_t) position]))
        ++position;

    while (position < length && isWordCharacter (text[(size_t) position]))
        ++position;

    return position;
}

bool ShareTextField::moveCaretLeft (bool wholeWords, bool selecting)
{
    // A selection is not treated specially: the move starts from the caret's own end of it.
    moveCaretTo (wholeWords ? findWordBreakBefore (caret) : caret - 1, selecting);
    return true;
}

bool ShareTextField::moveCaretRight (bool wholeWords, bool selecting)
{
    moveCaretTo (wholeWords ? findWordBreakAfter (caret) : caret + 1, selecting);
    return true;
}

bool ShareTextField::moveCaretUp (bool selecting)
{
    const auto line = layout.lineOf (caret);
    // Looks for the same x on the line above. That x is measured afresh at each step, so passing
    // through a short line loses the original column. From the first line the caret goes to the
    // start of the text.
    moveCaretTo (line == 0 ? 0 : layout.indexAt (line - 1, layout.xOf (line, caret)), selecting);
    return true;
}

bool ShareTextField::moveCaretDown (bool selecting)
{
    const auto line = layout.lineOf (caret);
    const auto lastLine = (int) layout.getLines().size() - 1;
    // From the last line the caret goes to the end of the text.
    moveCaretTo (line == lastLine ? (int) text.size() : layout.indexAt (line + 1, layout.xOf (line, caret)), selecting);
    return true;
}

bool ShareTextField::pageUp (bool selecting)
{
    const auto line = layout.lineOf (caret);
    const auto target = std::max (0, line - std::max (1, getViewArea().getHeight() / lineHeight()));
    moveCaretTo (layout.indexAt (target, layout.xOf (line, caret)), selecting);
    return true;
}

bool ShareTextField::pageDown (bool selecting)
{
    const auto line = layout.lineOf (caret);
    const auto lastLine = (int) layout.getLines().size() - 1;
    const auto target = std::min (lastLine, line + std::max (1, getViewArea().getHeight() / lineHeight()));
    moveCaretTo (layout.indexAt (target, layout.xOf (line, caret)), selecting);
    return true;
}

bool ShareTextField::scrollUp()
{
    // False says that there was nothing to scroll, leaving the key to others.
    if (! scrollBar.isVisible())
        return false;

    // A positive step moves the bar's range down, so the text itself moves up and later lines
    // appear. The caret stays; scroll.y follows in scrollBarMoved().
    scrollBar.moveScrollbarInSteps (1);
    return true;
}

bool ShareTextField::scrollDown()
{
    if (! scrollBar.isVisible())
        return false;

    scrollBar.moveScrollbarInSteps (-1);
    return true;
}

bool ShareTextField::moveCaretToTop (bool selecting)
{
    moveCaretTo (0, selecting);
    return true;
}

bool ShareTextField::moveCaretToEnd (bool selecting)
{
    moveCaretTo ((int) text.size(), selecting);
    return true;
}

bool ShareTextField::moveCaretToStartOfLine (bool selecting)
{
    // The line is a row as wrapped, so in a long paragraph this goes to the start of the row, not
    // of the paragraph.
    moveCaretTo (layout.getLines()[(size_t) layout.lineOf (caret)].start, selecting);
    return true;
}

bool ShareTextField::moveCaretToEndOfLine (bool selecting)
{
    moveCaretTo (layout.getLines()[(size_t) layout.lineOf (caret)].end, selecting);
    return true;
}

bool ShareTextField::deleteBackwards (bool wholeWords)
{
    auto range = getHighlightedRegion();

    // A selection is deleted by itself, whatever `wholeWords` says. Without one, the range at the
    // start of the text is empty and replace() does nothing.
    if (range.isEmpty())
        range = { wholeWords ? findWordBreakBefore (caret) : std::max (0, caret - 1), caret };

    replace (range, {}, EditKind::other);
    return true;
}

bool ShareTextField::deleteForwards (bool wholeWords)
{
    auto range = getHighlightedRegion();

    // At the end of the text both forms give an empty range, which replace() ignores.
    if (range.isEmpty())
        range = { caret, wholeWords ? findWordBreakAfter (caret) : std::min ((int) text.size(), caret + 1) };

    replace (range, {}, EditKind::other);
    return true;
}

bool ShareTextField::copyToClipboard()
{
    // Copying with nothing selected leaves the clipboard's content alone.
    if (! getHighlightedRegion().isEmpty())
        juce::SystemClipboard::copyTextToClipboard (getHighlightedText());

    return true;
}

bool ShareTextField::cutToClipboard()
{
    copyToClipboard();
    // Must follow the copy, which reads the selection. With nothing selected neither step has an
    // effect.
    replace (getHighlightedRegion(), {}, EditKind::other);
    return true;
}

bool ShareTextField::pasteFromClipboard()
{
    insertTextAtCaret (juce::SystemClipboard::getTextFromClipboard());
    return true;
}

bool ShareTextField::selectAll()
{
    // Set before the move, which with `selecting` leaves the anchor where it is.
    anchor = 0;
    moveCaretTo ((int) text.size(), true);
    return true;
}

//==============================================================================
void ShareTextField::mouseDown (const juce::MouseEvent& event)
{
    // The menu button leaves caret and selection alone, so the menu's commands act on what was
    // selected.
    if (event.mods.isPopupMenu())
        return showMenu (event);

    // Held at an edge, the drag goes on scrolling.
    beginDragAutoRepeat (100);
    // Without Shift this also sets the anchor, from which mouseDrag() then extends the selection.
    moveCaretTo (getTextIndexAt (event.getPosition()), event.mods.isShiftDown());
}

void ShareTextField::mouseDrag (const juce::MouseEvent& event)
{
    if (! event.mods.isPopupMenu())
        moveCaretTo (getTextIndexAt (event.getPosition()), true);
}

void ShareTextField::mouseDoubleClick (const juce::MouseEvent& event)
{
    // A third click in a row selects everything.
    if (event.getNumberOfClicks() > 2)
    {
        selectAll();
        return;
    }

    const auto at = getTextIndexAt (event.getPosition());
    // Both ends grow outwards from the click: position 6 in "one, two" selects 5 to 8. Between two
    // characters that belong to no word, the range stays empty and only the caret moves.
    auto start = at, end = at;

    while (start > 0 && isWordCharacter (text[(size_t) start - 1]))
        --start;

    while (end < (int) text.size() && isWordCharacter (text[(size_t) end]))
        ++end;

    setHighlightedRegion ({ start, end });
}

void ShareTextField::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // Without a bar the wheel goes to the default handling, which passes it to the parent, so a
    // surrounding view can scroll.
    if (scrollBar.isVisible())
        scrollBar.mouseWheelMove (event, wheel);
    else
        Component::mouseWheelMove (event, wheel);
}

void ShareTextField::showMenu (const juce::MouseEvent&)
{
    namespace Command = juce::StandardApplicationCommandIDs;
    const bool hasSelection = ! getHighlightedRegion().isEmpty();
    juce::PopupMenu menu;
    // Cut and Delete stay enabled without a selection; replace() then gets an empty range and
    // returns at once.
    menu.addItem (Command::cut, TRANS ("Cut"));
    menu.addItem (Command::copy, TRANS ("Copy"), hasSelection);
    menu.addItem (Command::paste, TRANS ("Paste"));
    menu.addItem (Command::del, TRANS ("Delete"));
    menu.addSeparator();
    menu.addItem (Command::selectAll, TRANS ("Select All"));
    menu.addSeparator();
    menu.addItem (Command::undo, TRANS ("Undo"), historyEnd > 0);
    menu.addItem (Command::redo, TRANS ("Redo"), historyEnd < history.size());

    // The choice may arrive after the field has been deleted, so the callback holds a SafePointer
    // and checks it instead of capturing `this`.
    ContextMenu::show (menu, *this, juce::PopupMenu::Options(), [field = SafePointer<ShareTextField> (this)] (int chosen)
    {
        if (field == nullptr)
            return;

        switch (chosen)
        {
            case Command::cut:        field->cutToClipboard(); break;
            case Command::copy:       field->copyToClipboard(); break;
            case Command::paste:      field->pasteFromClipboard(); break;
            case Command::del:        field->replace (field->getHighlightedRegion(), {}, EditKind::other); break;
            case Command::selectAll:  field->selectAll(); break;
            case Command::undo:       field->undo(); break;
            case Command::redo:       field->redo(); break;
            default: break;
        }
    });
}
