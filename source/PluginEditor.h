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
#include "Pushbutton_rectangle_LookAndFeel.h"
#include "WarningWindow.h"

class PluginAudioProcessor;

/** The whole interface of one instance: the top bar with its page buttons, selectors and
    action buttons, the six pages and the overlays. It turns the processor's broadcasts and
    flags into page refreshes, drives the start-up conversation with the instrument, and gives
    way to another editor through its presence pipe. */
class PluginAudioProcessorEditor : public juce::Component,
                                   public juce::MultiTimer,
                                   public juce::ChangeListener,
                                   private juce::InterprocessConnection,
                                   private juce::ComboBox::Listener,
                                   private juce::Button::Listener
{
public:
    static constexpr int designWidth = 1440, designHeight = 852;
    static constexpr const char* presencePipeName = "Quillatern 52 Editor Plugin";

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
    /** Refills the category selector from the categories file. */
    void updateCategoryAndPresetSelectorsV1();

    juce::Button* findButton (const juce::String& name) const;
    juce::ComboBox& getCategorySelector() noexcept    { return categorySelector; }
    NoConnectionWindow* getNoConnectionWindow() const noexcept   { return noConnectionWindow.get(); }
    WarningWindow* getWarningWindow() const noexcept             { return warningWindow.get(); }
    int getStartupTicks() const noexcept                         { return startupTicks; }

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void handleCommandMessage (int commandId) override;
    void timerCallback (int timerId) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    void connectionMade() override {}
    void connectionLost() override {}
    void messageReceived (const juce::MemoryBlock&) override   { setUiActive (false); }
    void comboBoxChanged (juce::ComboBox*) override {}
    void buttonClicked (juce::Button* button) override;

    void addTopBarButtons();
    juce::ImageButton& addImageButton (const juce::String& name);
    void restorePage();
    void openPortsInProTools();
    void showPage (const juce::String& buttonName);
    void showLowerPage (juce::Component& page);
    void storeCurrentPanel (const char* panel);
    void stepStartup();
    void refreshPagesFromModel();
    void showCategoryOfCurrentPreset();
    juce::StringArray readCategoryNames() const;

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

private:
    juce::Image topBar, frameBottom, frameBottomClosed, frameLeft, frameRight;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginAudioProcessorEditor)
};
