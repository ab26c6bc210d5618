/*
 * Draws the editor's surround from images loaded once in the constructor, in two passes.
 * paintBehind spreads the top bar and the edges over the given size by fixed proportions.
 * paintOver then lays the side edges and one of two bottom edges on top, choosing by the editor's
 * width against its parent's height.
 */
#include "EditorFrame.h"
#include "BinaryData.h"
#include "FrameEdges.h"
#include "ImageStrip.h"

namespace
{
    // The bottom edge of a folded window sits below the top bar and the front panel.
    constexpr int foldedBottom = 536;
}

EditorFrame::EditorFrame()
    : topBar (ImageStrip::load (BinaryData::topBar_png, BinaryData::topBar_pngSize)),
      frameBottom (ImageStrip::load (BinaryData::move_frameBottom_png, BinaryData::move_frameBottom_pngSize)),
      frameBottomClosed (ImageStrip::load (BinaryData::move_frameBottomClosed_png, BinaryData::move_frameBottomClosed_pngSize)),
      frameLeft (ImageStrip::load (BinaryData::move_frameLeft_png, BinaryData::move_frameLeft_pngSize)),
      frameRight (ImageStrip::load (BinaryData::move_frameRight_png, BinaryData::move_frameRight_pngSize))
{
}

void EditorFrame::paintBehind (juce::Graphics& g, juce::Rectangle<int> editorArea) const
{
    const auto w = (float) editorArea.getWidth(), h = (float) editorArea.getHeight();
    auto draw = [&g] (const juce::Image& image, float x, float y, float width, float height)
    {
        g.drawImage (image, { x, y, width, height }, juce::RectanglePlacement::stretchToFit);
    };

    // Each part is a share of the size: at a height of 1000 the bar takes 108.2, and the bottom
    // edge starts at 973 and ends at 1000.
    draw (topBar, 0.0f, 0.0f, w, 0.1082f * h);
    draw (frameBottom, 0.0f, 0.973f * h, w, 0.027f * h);
    draw (frameLeft, 0.0f, 0.0f, FrameEdges::left * w, h);
    draw (frameRight, FrameEdges::rightStart * w, 0.0f, FrameEdges::right * w, h);
}

void EditorFrame::paintOver (juce::Graphics& g, const juce::Component& editor, int designWidth, int designHeight) const
{
    const auto* parent = editor.getParentComponent();

    // Both sizes are divisors below, so an editor without a parent, or with one of no size, gets
    // no edges.
    if (parent == nullptr || parent->getWidth() == 0 || parent->getHeight() == 0)
        return;

    const float scale = (float) designWidth / (float) parent->getWidth();
    // An editor 1200 wide in a parent 500 high gives 2.4 and counts as folded; at 800 high it
    // gives 1.5 and does not.
    const bool folded = (float) editor.getWidth() / (float) parent->getHeight() > 2.0f;
    const int bottom = juce::jmin (folded ? foldedBottom : designHeight, parent->getBottom());
    const auto& image = folded ? frameBottomClosed : frameBottom;
    // Dividing by the scale shrinks the image with the window: at a scale of 2, an image 30 high
    // is drawn 15 high.
    const int height = (int) ((float) image.getHeight() / scale);
    const int y = (int) ((float) bottom - (float) image.getHeight() / scale + (folded ? 1.0f : 0.0f));
    const auto width = (float) editor.getWidth(), fullHeight = (float) editor.getHeight();

    // The bottom edge reaches two pixels past the editor on either side.
    g.drawImage (image, { -2.0f, (float) y, width + 4.0f, (float) height }, juce::RectanglePlacement::stretchToFit);
    g.drawImage (frameLeft, { 0.0f, 0.0f, FrameEdges::left * width, fullHeight }, juce::RectanglePlacement::stretchToFit);
    g.drawImage (frameRight, { FrameEdges::rightStart * width, 0.0f, FrameEdges::right * width, fullHeight }, juce::RectanglePlacement::stretchToFit);
}
