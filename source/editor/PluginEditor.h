#pragma once

#include <juce_gui_extra/juce_gui_extra.h>
#include "CategorySelectorLookAndFeel.h"
#include "EditorLook.h"
#include "MidiLed.h"
#include "NoConnectionWindow.h"
#include "PanelEditor.h"
#include "PanelExtended.h"
#include "PanelLibrarian.h"
#include "PanelMapping.h"
#include "PanelSequencer.h"
#include "PanelSetup.h"
#include "PresencePipeEndpoint.h"
#include "PresenceProbe.h"
#include "PresetSelector.h"
#include "Pushbutton_rectangle_LookAndFeel.h"
#include "Qln52PopValue.h"
#include "WarningWindow.h"

class PluginAudioProcessor;

/** The whole interface of one instance: the top bar with its page buttons, selectors and
    action buttons, the six pages and the overlays. It turns the processor's broadcasts and
    flags into page refreshes, drives the start-up conversation with the instrument, and gives
    way to another editor through the presence pipe: a plug-in editor publishes an endpoint of
    it, the standalone program's editor looks for one every second and then gives way. */
class PluginAudioProcessorEditor : public juce::Component,
                                   public juce::MultiTimer,
                                   public juce::ChangeListener,
                                   private juce::Label::Listener,
                                   private juce::ComboBox::Listener,
                                   private juce::Button::Listener
{
public:
    static constexpr int designWidth = 1440, designHeight = 852;

    enum TimerIds { startupTimer = 1, pageRefreshTimer = 2, standaloneTimer = 3, selectorTimer = 4,
                    hoverTimer = 5, deferredSaveTimer = 6, firstRepaintTimer = 11 };

    enum CommandIds { getWholeBank = 101, refillPortChoosers = 104, refreshSequencer = 105 };

    explicit PluginAudioProcessorEditor (PluginAudioProcessor* processor);
    ~PluginAudioProcessorEditor() override;

    /** Switches to the "already running" state; the system only ever passes false. */
    void setUiActive (bool active);
    /** Unfolds (true) or folds (false) the window shell, when there is one. */
    void setExpandView (bool expand);
    /** Shows the warning that the bank mirror is out of step with the instrument. */
    void warnAboutSync();
    /** Lists the presets of the selector folder in the preset selector, filtered by the
        chosen category, and offers the categories those presets use. */
    void updateCategoryAndPresetSelectorsV1();

    juce::Button* findButton (const juce::String& name) const;
    juce::ComboBox& getCategorySelector() noexcept    { return categorySelector; }
    NoConnectionWindow* getNoConnectionWindow() const noexcept   { return noConnectionWindow.get(); }
    WarningWindow* getWarningWindow() const noexcept             { return warningWindow.get(); }
    int getStartupTicks() const noexcept                         { return startupTicks; }
    const PresencePipeEndpoint* getPresenceEndpoint() const noexcept   { return presenceEndpoint.get(); }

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
    void labelTextChanged (juce::Label*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void buttonClicked (juce::Button* button) override;

    void addTopBarButtons();
    juce::ImageButton& addImageButton (const juce::String& name);
    void addCategoryArrow (const char* name, const void* off, int offSize, const void* on, int onSize);
    void restorePage();
    void giveWayToPluginEditor();
    void openPortsInProTools();
    void showPage (const juce::String& buttonName);
    void showLowerPage (juce::Component& page);
    void storeCurrentPanel (const char* panel);
    void stepStartup();
    void refreshPagesFromModel();
    void showCategoryOfCurrentPreset();
    juce::StringArray readCategoryNames() const;

    // The selectors.
    void listPresetsOfSelectorFolder (const juce::File& folder, const juce::StringArray& categoryNames, const juce::String& shownCategory);
    void showCurrentPresetInSelectors (const juce::String& shownCategory);
    bool selectorShowsBankFolder() const;
    void loadChosenPreset();
    void stepCategory (int delta);
    void showCategoryMenu();

    // The preset actions.
    void performAction (const juce::String& name);
    void saveWhenTheAnswerHadItsTime();
    void saveToFileOrSlot();
    void saveIntoActiveSlot();
    void saveAs();
    void saveAsLegalName (const juce::File& chosen);
    void writeSavedAs (const juce::File& target);
    void randomizePreset();
    void loadInitialPreset();
    void renameCurrentPreset (const juce::String& name);
    void reloadPresetTables();
    static void reportFailedSave (const juce::File& file);

    // The value pop-up: one per page that shows values.
    struct HoverWatch
    {
        juce::Component* page = nullptr;
        Qln52PopValue* popup = nullptr;
        int hoverTime = 0;
        juce::String lastName;
    };

    void showValuePopups();
    void watchHover (HoverWatch& watch, HoverWatch& other);
    bool isDraggingSliderOf (const juce::Component& page) const;

    Pushbutton_rectangle_LookAndFeel pageButtonLook;
    PluginAudioProcessor* processor;
    juce::String selectedCategory;
    bool categoryChangeInProgress = false;
    int startupTicks = 0;
    EditorLook editorLook;
    CategorySelectorLookAndFeel categorySelectorLook;
    std::unique_ptr<NoConnectionWindow> noConnectionWindow;
    juce::LookAndFeel_V3 defaultLook;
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
    juce::OwnedArray<juce::ImageButton> topBarButtons;
    std::unique_ptr<MidiLed> midiLed;
    std::unique_ptr<PresetSelector> presetSelector;

private:
    juce::Image topBar, frameBottom, frameBottomClosed, frameLeft, frameRight;
    static constexpr int saveAnswerMilliseconds = 100;
    juce::uint32 saveRequestedAt = 0;
    Qln52PopValue frontPanelPopup, extendedPagePopup;
    HoverWatch frontPanelHover, extendedPageHover;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginAudioProcessorEditor)
};
