#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <juce_gui_basics/juce_gui_basics.h>
#include "ShareTextLayout.h"

/** A text field of the sharing form: one line, or several with word wrap and a scroll bar,
    drawn in the colours and the manner of the framework's text editor. It lays its text out
    once per change and draws only the lines and characters in view, so a key costs in
    proportion to the text's length at most, even when the text is one word as long as the
    field takes. Typing, the caret and selection by mouse and keys, the clipboard, undo and
    the pop-up menu behave as in the framework's editor; Tab is left to move the focus. */
class ShareTextField : public juce::Component,
                       private juce::ScrollBar::Listener
{
public:
    ShareTextField (bool severalLines, int maximumLength);
    ~ShareTextField() override;

    /** Told after every change the user makes (never after `setText`). */
    std::function<void()> onTextChange;
    std::function<void()> onEscapeKey;

    juce::String getText() const;
    /** Replaces the whole text, with nothing to undo. The length is held only against what is
        typed and pasted, so a text too long to be kept is left for the user to shorten. */
    void setText (const juce::String&);
    bool isMultiLine() const noexcept                     { return severalLines; }

    int getCaretPosition() const noexcept                 { return caret; }
    void setCaretPosition (int);
    juce::Range<int> getHighlightedRegion() const noexcept { return juce::Range<int>::between (anchor, caret); }
    void setHighlightedRegion (juce::Range<int>);
    juce::String getHighlightedText() const;
    void paste()                                          { pasteFromClipboard(); }
    /** Where the caret is drawn, in the field's own coordinates. */
    juce::Rectangle<int> getCaretRectangle() const;
    int getScrollY() const noexcept                       { return scroll.y; }

    // What the keys do, named as the framework's key map calls them.
    bool moveCaretLeft (bool wholeWords, bool selecting);
    bool moveCaretRight (bool wholeWords, bool selecting);
    bool moveCaretUp (bool selecting);
    bool moveCaretDown (bool selecting);
    bool pageUp (bool selecting);
    bool pageDown (bool selecting);
    bool scrollDown();
    bool scrollUp();
    bool moveCaretToTop (bool selecting);
    bool moveCaretToStartOfLine (bool selecting);
    bool moveCaretToEnd (bool selecting);
    bool moveCaretToEndOfLine (bool selecting);
    bool deleteBackwards (bool wholeWords);
    bool deleteForwards (bool wholeWords);
    bool copyToClipboard();
    bool cutToClipboard();
    bool pasteFromClipboard();
    bool selectAll();
    bool undo();
    bool redo();

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;
    void lookAndFeelChanged() override;

private:
    /** One change of the text, kept to be undone: `removed` at `at` replaced by `inserted`. */
    struct Edit
    {
        int at = 0;
        std::u32string removed, inserted;
        bool startsGroup = true;
    };

    enum class EditKind { typing, other };

    /** Puts `newText` in place of the selection, as much of it as the length leaves room for. */
    void insertTextAtCaret (const juce::String& newText);
    void replace (juce::Range<int>, std::u32string replacement, EditKind);
    void apply (int at, int removedLength, const std::u32string& inserted);
    void forgetOldestEditsBeyondTheLimit();
    void textChanged();
    void layOut();
    void moveCaretTo (int position, bool selecting);
    void showCaret();
    juce::Rectangle<int> getViewArea() const;
    juce::Point<int> getTextOrigin() const;
    /** The caret position under a point of the field. */
    int getTextIndexAt (juce::Point<int>) const;
    int lineHeight() const;
    int wrapWidth (bool scrollBarShown) const;
    int findWordBreakBefore (int) const;
    int findWordBreakAfter (int) const;
    void drawLine (juce::Graphics&, int line, juce::Range<float> visibleX) const;
    void showMenu (const juce::MouseEvent&);
    void scrollBarMoved (juce::ScrollBar*, double newRangeStart) override;

    const bool severalLines;
    const int maximumLength;
    std::u32string text;
    juce::Font font { 14.0f };
    ShareTextLayout layout;
    int caret = 0, anchor = 0;
    juce::Point<int> scroll;
    juce::ScrollBar scrollBar { true };
    std::unique_ptr<juce::CaretComponent> caretComponent;
    std::vector<Edit> history;
    /** What the history may hold, in characters removed and inserted: some fifty pastes of a
        full field, so repeated pastes in a long session never grow it without end. */
    static constexpr size_t historyCharacterLimit = 2000000;
    size_t historyEnd = 0;
    bool lastEditWasTyping = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShareTextField)
};
