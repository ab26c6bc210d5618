#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <vector>

/** The dialogs, questions and file choosers one owner opened through the dialog layer. They
    are windows of their own, which a closed editor would leave on the desktop taking a name
    or an answer that nobody is left to act on: they go when their owner does (a desktop
    chooser's program is ended), and no answer of theirs arrives. */
class DialogScope
{
public:
    DialogScope() = default;
    /** Closes every window and chooser still open; none of them answers. */
    ~DialogScope();

private:
    friend class Dialogs;
    friend class FileChooserPanel;

    void keep (juce::Component& window);
    void keep (std::shared_ptr<juce::FileChooser> chooser);
    void letGo (const juce::FileChooser* chooser);

    std::vector<juce::Component::SafePointer<juce::Component>> windows;
    std::vector<std::shared_ptr<juce::FileChooser>> desktopChoosers;

    JUCE_DECLARE_WEAK_REFERENCEABLE (DialogScope)
    JUCE_DECLARE_NON_COPYABLE (DialogScope)
};
