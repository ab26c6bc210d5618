#pragma once

/** The shares of the editor's width that its frame's left and right edges cover. They are
    drawn over the pages, so nothing a page prints may lie under them. */
struct FrameEdges
{
    static constexpr float left = 0.0056f;
    static constexpr float rightStart = 0.9931f, right = 0.0069f;
};
