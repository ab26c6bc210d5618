#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The folder pane's rows: the folder icon (grey, amber when selected) and the folder's
    name in the sans-serif face, on no background of their own but the selected row's fill. */
class LibrarianFileTreeLookAndFeel : public juce::LookAndFeel_V2
{
public:
    LibrarianFileTreeLookAndFeel();

    /** One folder row, in the colours of `tree` (the look's own where the tree has none). */
    void drawFolderRow (juce::Graphics&, int width, int height, const juce::String& folderName, bool isItemSelected,
                        const juce::Component& tree);

private:
    /** The icon's strip: the plain folder above the selected one. */
    const juce::Image folderImage;
    const juce::Font rowFont;
};
