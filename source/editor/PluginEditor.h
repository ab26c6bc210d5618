#pragma once

#include <juce_gui_extra/juce_gui_extra.h>
#include <optional>
#include "DialogLook.h"
#include "EditorFrame.h"
#include "EditorLook.h"
#include "EditorProcessorLink.h"
#include "EditorTopBar.h"
#include "MidiLed.h"
#include "NoConnectionWindow.h"
#include "PageSwitcher.h"
#include "PanelEditor.h"
#include "PanelExtended.h"
#include "PanelLibrarian.h"
#include "PanelMapping.h"
#include "PanelSequencer.h"
#include "PanelSetup.h"
#include "PresencePipeEndpoint.h"
#include "PresenceProbe.h"
#include "PresetActions.h"
#include "PresetSelector.h"
#include "StartupConversation.h"
#include "TopBarSelectors.h"
#include "ValuePopups.h"
#include "WarningWindow.h"

class PluginAudioProcessor;

/** The whole interface of one instance: it creates the top bar, the selectors, the six pages
    and the overlays, and wires them to one another and to the processor. It turns the
    processor's broadcasts and flags into page refreshes and gives way to another editor
    through its presence pipe; the roles it wires live in classes of their own. */
class PluginAudioProcessorEditor : public juce::Component,
                                   public juce::MultiTimer,
                                   public juce::ChangeListener
{
public:
    static constexpr int designWidth = 1440, designHeight = 852;

    enum TimerIds { pageRefreshTimer = 2, standaloneTimer = 3, selectorTimer = 4, firstRepaintTimer = 11 };

    enum CommandIds { getWholeBank = 101, refillPortChoosers = 104, refreshSequencer = 105 };

    explicit PluginAudioProcessorEditor (PluginAudioProcessor* processor);
    ~PluginAudioProcessorEditor() override;

    /** false: the "already running" state, with the instance made inactive; true: the
        instance made active, and the editor talking as one opened for an active instance. */
    void setUiActive (bool active);
    /** Shows what the instance is now: talking as an editor opened for an active instance
        does, or the "already running" state. Nothing happens when it shows that already. */
    void followInstance();
    /** Unfolds (true) or folds (false) the window shell, when there is one. */
    void setExpandView (bool expand);
    /** Shows the warning that the bank mirror is out of step with the instrument. */
    void warnAboutSync();
    /** Lists the presets of the selector folder in the preset selector, filtered by the
        chosen category, and offers the categories those presets use, once the folder has
        been read on a thread of its own. */
    void updateCategoryAndPresetSelectorsV1();
    /** The selectors' listing has not landed yet. */
    bool presetSelectorIsListing() const;

    juce::Button* findButton (const juce::String& name) const;
    juce::ComboBox& getCategorySelector() noexcept    { return categorySelector; }
    NoConnectionWindow* getNoConnectionWindow() const noexcept   { return noConnectionWindow.get(); }
    WarningWindow* getWarningWindow() const noexcept             { return warningWindow.get(); }
    int getStartupTicks() const noexcept                         { return startup.getTicks(); }
    StartupConversation& getStartupConversation() noexcept       { return startup; }
    const PresencePipeEndpoint* getPresenceEndpoint() const noexcept   { return presenceEndpoint.get(); }
    ValuePopups* getValuePopups() const noexcept                       { return valuePopups.get(); }

    /** The standalone program's quit, run once the give-way box has been closed. */
    std::function<void()> onGaveWay;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void handleCommandMessage (int commandId) override;
    void timerCallback (int timerId) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:

    void createPages();
    void createTopBar();
    void createLibrarianProgress();
    void wireStartup();
    void startTalking();
    void showAlreadyRunning();
    void listenForAnotherEditor();
    void giveWayToPluginEditor();
    void openPortsInProTools();
    void showNoConnection();
    void refreshPagesFromModel();

    PluginAudioProcessor* processor;
    /** Whether the editor shows an active instance; empty until it has shown either. */
    std::optional<bool> shownActive;
    EditorLook editorLook;
    std::unique_ptr<NoConnectionWindow> noConnectionWindow;
    /** The look of every part of this editor that has none of its own, and of its menus. */
    juce::LookAndFeel_V3 defaultLook;
    juce::SharedResourcePointer<DialogLook> dialogLook;
    std::unique_ptr<WarningWindow> warningWindow;
    std::unique_ptr<PresencePipeEndpoint> presenceEndpoint;
    std::unique_ptr<PresenceProbe> presenceProbe;

public:
    std::unique_ptr<PanelEditor> frontPanel;
    juce::ComboBox categorySelector { "categorySelector_k" };
    juce::Label categorySelectorLabel { "categorySelectorLabel_l" };
    std::unique_ptr<PanelSetup> setupPage;
    std::unique_ptr<PanelSequencer> sequencerPage;
    std::unique_ptr<PanelLibrarian> librarianPage;
    std::unique_ptr<PanelMapping> mappingPage;
    std::unique_ptr<PanelExtended> extendedPage;
    std::unique_ptr<MidiLed> midiLed;
    std::unique_ptr<PresetSelector> presetSelector;

private:
    // Declared after the components they look after, so they go first.
    EditorFrame frame;
    std::unique_ptr<EditorTopBar> topBar;
    std::unique_ptr<TopBarSelectors> selectors;
    std::unique_ptr<PresetActions> presetActions;
    std::unique_ptr<PageSwitcher> pageSwitcher;
    std::unique_ptr<ValuePopups> valuePopups;
    StartupConversation startup;
    EditorProcessorLink processorLink { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginAudioProcessorEditor)
};
