#pragma once

#include "ProcessorEditorListener.h"

/** Stands for an editor: collects the warnings one would show, as "title: text". */
struct EditorEar : ProcessorEditorListener
{
    void instrumentActivity() override {}
    void refreshPagesSoon (int) override {}
    void sequenceReceived() override {}
    void portsChanged() override {}
    void showPortWarning (const juce::String& title, const juce::String& text) override   { warnings.add (title + ": " + text); }
    juce::StringArray warnings;
};
