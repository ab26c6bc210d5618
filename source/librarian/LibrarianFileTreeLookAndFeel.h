#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The folder pane's rows: the folder icon (grey, amber when selected) and the folder's
    name in the sans-serif face, on no background of their own but the selected row's fill. */
class LibrarianFileTreeLookAndFeel : public juce::LookAndFeel_V2
{
public:
    LibrarianFileTreeLookAndFeel();

    void drawFileBrowserRow (juce::Graphics&, int width, int height, const juce::File&, const juce::String& filename,
                             juce::Image* icon, const juce::String& fileSizeDescription,
                             const juce::String& fileTimeDescription, bool isDirectory, bool isItemSelected,
                             int itemIndex, juce::DirectoryContentsDisplayComponent&) override;

private:
    /** The icon's strip: the plain folder above the selected one. */
    const juce::Image folderImage;
    const juce::Font rowFont;
};
