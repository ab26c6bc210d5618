#include "LibrarianFileTreeLookAndFeel.h"
#include "BinaryData.h"
#include "EmbeddedFonts.h"
#include "ImageStrip.h"

LibrarianFileTreeLookAndFeel::LibrarianFileTreeLookAndFeel()
    : folderImage (ImageStrip::load (BinaryData::folder_png, BinaryData::folder_pngSize)),
      rowFont (EmbeddedFonts::sans (14.0f))
{
}

void LibrarianFileTreeLookAndFeel::drawFolderRow (juce::Graphics& g, int width, int height, const juce::String& filename,
                                                  bool isItemSelected, const juce::Component& tree)
{
    // The tree's own colours win over the look's.
    const auto colourOf = [&tree] (int colourId) { return tree.findColour (colourId); };

    // The icon and the text scale with the row, which scales with the pane: 22 units high at design size.
    const auto k = 22.0f / (float) height;
    const auto frameHeight = ImageStrip::frameHeight (folderImage, 2);

    if (isItemSelected)
    {
        g.setColour (colourOf (juce::DirectoryContentsDisplayComponent::highlightColourId));
        g.fillRect (0, 0, width, height);
    }

    // An image is drawn with the opacity of the colour last set: the icon is always opaque.
    g.setOpacity (1.0f);
    const auto iconWidth = (int) (folderImage.getWidth() * 0.75 / k);
    const auto iconHeight = (int) (frameHeight * 0.75 / k);
    ImageStrip::drawRows (g, folderImage, isItemSelected ? frameHeight : 0, frameHeight, { 0, 0, iconWidth, iconHeight });

    const auto textX = (int) (32.0f / k);
    g.setColour (colourOf (juce::DirectoryContentsDisplayComponent::textColourId));
    g.setFont (rowFont.withHeight (0.5f * (float) height));
    g.drawFittedText (filename, textX, 0, width - textX, height, juce::Justification::centredLeft, 1, 1.0f);
}
