#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

class EditorLook;
class PanelEditor;
class PanelExtended;
class PanelLibrarian;
class PanelMapping;
class PanelSequencer;
class PanelSetup;
class PluginAudioProcessor;

/** Which page the editor shows under the front panel: it styles a page the first time it
    shows, asks the instrument for what the page displays, remembers the choice in the
    settings ("currentPanel") and unfolds the window for every page but the editor's own. */
class PageSwitcher
{
public:
    struct Pages
    {
        PanelEditor& frontPanel;
        PanelExtended& extended;
        PanelSequencer& sequencer;
        PanelSetup& setup;
        PanelMapping& mapping;
        PanelLibrarian& librarian;
    };

    PageSwitcher (PluginAudioProcessor& processor, const Pages& pages, EditorLook& look);

    /** Shows the page of the page button with that name. */
    void showPage (const juce::String& pageButtonName);

    /** Shows the stored settings on the Setup or Mapping page, when that page is the one shown. */
    void refreshShownSettingsPage();

    /** The window should show the whole editor. */
    std::function<void()> onUnfold;
    /** The settings page should show the stored settings after this delay, when the
        instrument has had time to answer. */
    std::function<void (int milliseconds)> onSettingsRefreshDue;

private:
    void showEditorPage();
    void showSequencerPage();
    void showSetupPage();
    void showMappingPage();
    void showLibrarianPage();

    void showLowerPage (juce::Component& page);
    void styleOnce (juce::Component& page, bool& styled);
    void storeCurrentPanel (const char* panel);
    void unfold();
    void refreshSettingsAfter (int milliseconds);

    PluginAudioProcessor& processor;
    const Pages pages;
    EditorLook& look;
    juce::String shownPage;

    JUCE_DECLARE_NON_COPYABLE (PageSwitcher)
};
