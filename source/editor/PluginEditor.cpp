/*
 * Builds the editor's pages, top bar, selectors and pop-ups, and connects them: they report
 * through callbacks, which this class passes to the part that acts. It then follows whether the
 * processor's instance is active: startTalking restores the page and asks the instrument for its
 * data, while showAlreadyRunning covers the editor and stops the work behind it. Changes in the
 * processor arrive in changeListenerCallback, which brings the selectors, the librarian and the
 * pages up to date. The processor holds pointers to the editor and its librarian page, which the
 * destructor clears if they are still this editor's.
 */
#include "PluginEditor.h"
#include "PluginAudioProcessorEditorContainer.h"
#include "PluginProcessor.h"
#include "Dialogs.h"
#include "ProgressWindow.h"

PluginAudioProcessorEditor::PluginAudioProcessorEditor (PluginAudioProcessor* p)
    : processor (p),
      startup (*p)
{
    // The pages come first: the selectors and preset actions made with the top bar refer to the
    // librarian page, and the value pop-ups to the front and extended pages.
    createPages();
    createTopBar();
    createLibrarianProgress();
    valuePopups = std::make_unique<ValuePopups> (*processor, *frontPanel, *extendedPage);
    wireStartup();

    setOpaque (true);
    // This runs resized(), which places the pages, the bar, the selectors and the LED without
    // testing for null, so they must exist by now.
    setSize (designWidth, designHeight);

    for (juce::Component* page : { (juce::Component*) frontPanel.get(), (juce::Component*) extendedPage.get(),
                                   (juce::Component*) sequencerPage.get(), (juce::Component*) setupPage.get() })
        editorLook.setOverallStyle (page);

    // The look is this editor's own: another editor closing leaves it as it is.
    setLookAndFeel (&defaultLook);

    // The links are in place before followInstance, which may send the first requests to the
    // instrument.
    processor->editor = this;
    processor->setEditorListener (&processorLink);
    processor->librarian = librarianPage.get();
    processor->setLibrarianListener (librarianPage.get());

    // Every plug-in editor, the inactive ones too, keeps the standalone program away.
    if (processor->getVariant() != PluginAudioProcessor::Variant::standalone)
        presenceEndpoint = std::make_unique<PresencePipeEndpoint> ([this] { setUiActive (false); });

    followInstance();
}

PluginAudioProcessorEditor::~PluginAudioProcessorEditor()
{
    // Timers and helpers call back into the pages and selectors, so they are stopped before any
    // member is destroyed.
    for (int id : { pageRefreshTimer, standaloneTimer, selectorTimer, firstRepaintTimer })
        stopTimer (id);

    startup.stop();
    valuePopups->stop();
    presenceProbe.reset();
    presenceEndpoint.reset();
    processor->removeChangeListener (this);

    // A host may make the next editor before it deletes this one: the links that editor
    // made stay its own.
    if (processor->editor == this)
        processor->editor = nullptr;

    if (processor->getEditorListener() == &processorLink)
        processor->setEditorListener (nullptr);

    if (processor->librarian == librarianPage.get())
        processor->librarian = nullptr;

    if (processor->getLibrarianListener() == librarianPage.get())
        processor->setLibrarianListener (nullptr);

    // JUCE requires a component to let go of its look before that look is destroyed, and
    // defaultLook is a member of this class.
    setLookAndFeel (nullptr);
}

//==============================================================================
void PluginAudioProcessorEditor::createPages()
{
    frontPanel = std::make_unique<PanelEditor> (processor);
    addAndMakeVisible (*frontPanel);
    // Children added later lie on top, so the selector and its label follow the front panel.
    addAndMakeVisible (categorySelector);
    addAndMakeVisible (categorySelectorLabel);

    setupPage = std::make_unique<PanelSetup> (processor);
    sequencerPage = std::make_unique<PanelSequencer> (processor);
    librarianPage = std::make_unique<PanelLibrarian> (processor);
    mappingPage = std::make_unique<PanelMapping> (processor);
    extendedPage = std::make_unique<PanelExtended> (processor);

    for (juce::Component* page : { (juce::Component*) setupPage.get(), (juce::Component*) sequencerPage.get(),
                                   (juce::Component*) librarianPage.get(), (juce::Component*) mappingPage.get(),
                                   (juce::Component*) extendedPage.get() })
        addAndMakeVisible (page);

    // The extended page is the one lower page left visible; restorePage shows the stored page once
    // the instance is active.
    for (juce::Component* page : { (juce::Component*) sequencerPage.get(), (juce::Component*) setupPage.get(),
                                   (juce::Component*) mappingPage.get(), (juce::Component*) librarianPage.get() })
        page->setVisible (false);

    // The librarian page is left out, because the extended page stays visible beneath it and JUCE
    // does not paint what an opaque component covers.
    for (juce::Component* opaque : { (juce::Component*) frontPanel.get(), (juce::Component*) extendedPage.get(),
                                     (juce::Component*) sequencerPage.get(), (juce::Component*) setupPage.get(),
                                     (juce::Component*) mappingPage.get() })
        opaque->setOpaque (true);

    // Pages holds references, so all six pages must exist here and outlive the switcher's use of
    // them.
    pageSwitcher = std::make_unique<PageSwitcher> (*processor,
        PageSwitcher::Pages { *frontPanel, *extendedPage, *sequencerPage, *setupPage, *mappingPage, *librarianPage }, editorLook);
    pageSwitcher->onUnfold = [this] { setExpandView (true); };
    librarianPage->onShowFullWindow = [this] { setExpandView (true); };
    // The timer's callback stops it after one refresh. Choosing another settings page before then
    // starts the delay afresh.
    pageSwitcher->onSettingsRefreshDue = [this] (int milliseconds) { startTimer (pageRefreshTimer, milliseconds); };
    frontPanel->onBankSlotChosen = [this] (int slot)
    {
        auto& bank = *librarianPage->hardwareBank;
        bank.loadHardwarePreset (slot);
        bank.sendProgramChange (slot);
    };

    setupPage->onMainInputMissing = [this]
    {
        auto& status = librarianPage->hardwareBank->bankStatus_l;
        status.setVisible (true);
        status.setText ("HARDWARE DISCONNECTED", juce::dontSendNotification);
    };
}

void PluginAudioProcessorEditor::createTopBar()
{
    // The bar adds its buttons to this editor as children, so it is made after the pages in order
    // to lie above them.
    topBar = std::make_unique<EditorTopBar> (*this);
    midiLed = std::make_unique<MidiLed>();
    addAndMakeVisible (*midiLed);
    presetSelector = std::make_unique<PresetSelector> ("presetSelector_k");
    addAndMakeVisible (*presetSelector);

    selectors = std::make_unique<TopBarSelectors> (*processor, *librarianPage, categorySelector, categorySelectorLabel, *presetSelector);
    presetActions = std::make_unique<PresetActions> (*processor, *librarianPage, *selectors);

    // The actions hold the selectors, so the selectors reach the actions through a callback, set
    // once both exist.
    selectors->onRename = [this] (const juce::String& name) { presetActions->renameCurrentPreset (name); };
    topBar->onPageChosen = [this] (const juce::String& button) { pageSwitcher->showPage (button); };
    topBar->onAction = [this] (const juce::String& button) { presetActions->perform (button); };
    topBar->onCategoryStep = [this] (int delta) { selectors->stepCategory (delta); };
}

void PluginAudioProcessorEditor::createLibrarianProgress()
{
    auto progress = std::make_unique<ProgressWindow> (processor);
    progress->onCancel = [this] { librarianPage->handleCommandMessage (PanelLibrarian::transferEndedCommand); };
    addChildComponent (*progress);
    progress->setAlwaysOnTop (true);
    progress->setVisible (false);
    // The librarian page owns the progress window, but it is a child of the editor so that it can
    // cover the whole of it; resized() reaches it through the page.
    librarianPage->progressWindow = std::move (progress);
    librarianPage->onBankOutOfStep = [this] { warnAboutSync(); };
}

void PluginAudioProcessorEditor::wireStartup()
{
    startup.onSelectorsDue = [this] { updateCategoryAndPresetSelectorsV1(); };
    startup.onNoConnection = [this] { showNoConnection(); };
    // From here on the timer looks at the librarian's selectorDirty flag every 60 ms.
    startup.onSettled = [this] { startTimer (selectorTimer, 60); };
    startup.onPagesNeedRefresh = [this] { refreshPagesFromModel(); };
}

void PluginAudioProcessorEditor::followInstance()
{
    const bool active = processor->pluginInstanceIsActive;

    // Called from the constructor and from each setUiActive; a state that is already shown neither
    // starts the work again nor adds a second overlay.
    if (shownActive == active)
        return;

    if (active)
        startTalking();
    else
        showAlreadyRunning();
}

void PluginAudioProcessorEditor::startTalking()
{
    shownActive = true;
    noConnectionWindow.reset();
    // Turning on the page button calls onPageChosen, which shows the page, so createTopBar must
    // have set the callbacks before.
    topBar->restorePage (processor->settingsFile->getValue ("currentPanel"));
    // The selector and its label let clicks through, and the front panel takes them only in its
    // child controls. A click on the category therefore reaches the editor's own mouseDown, which
    // opens the menu.
    categorySelectorLabel.setInterceptsMouseClicks (false, false);
    categorySelector.setInterceptsMouseClicks (false, false);
    frontPanel->setInterceptsMouseClicks (false, true);
    midiLed->setInterceptsMouseClicks (false, false);

    if (processor->getHostQuirks().proTools)
        openPortsInProTools();

    // Showing the Setup page has already sent this request through the page switcher, so it is not
    // sent twice.
    if (processor->settingsFile->getValue ("currentPanel") != "Setup")
        processor->requestGlobal();

    // A plug-in instance that was active before just updates its selectors. A first start, and
    // every start of the standalone program, asks the instrument for its sound. hasBeenActive is
    // set at the end of this method and must stay behind this test.
    if (processor->hasBeenActive && processor->getVariant() != PluginAudioProcessor::Variant::standalone)
        updateCategoryAndPresetSelectorsV1();
    else
        processor->requestPanelSound();

    listenForAnotherEditor();
    selectors->listenToPresetSelector();
    processor->addChangeListener (this);
    startup.start();
    valuePopups->start();
    startTimer (firstRepaintTimer, 1000);
    processor->hasBeenActive = true;
}

void PluginAudioProcessorEditor::listenForAnotherEditor()
{
    if (processor->getVariant() != PluginAudioProcessor::Variant::standalone)
        return;

    presenceProbe = std::make_unique<PresenceProbe> ([this] { giveWayToPluginEditor(); });
    startTimer (standaloneTimer, 1000);
}

/** A plug-in editor always takes precedence: the standalone program stops talking to the
    instrument, says why and ends. Its ports stay open until it has ended. */
void PluginAudioProcessorEditor::giveWayToPluginEditor()
{
    // Stopped first, so that no further poll can bring up the message again.
    stopTimer (standaloneTimer);
    setUiActive (false);
    // The callback holds its own copy of onGaveWay and does not touch this editor, which may be
    // gone when the message is closed.
    Dialogs::showPlainMessage ("Warning : Drel Quillatern 52", "Editor Plug-in has been loaded,\n The Standalone will now quit.",
                               [quit = onGaveWay]
                               {
                                   if (quit != nullptr)
                                       quit();
                               });
}

void PluginAudioProcessorEditor::openPortsInProTools()
{
    auto& settings = *processor->settingsFile;
    const auto input = settings.getValue ("DefaultMidiInput");
    const auto keyboard = settings.getValue ("KbControllerInput");

    if (input.isNotEmpty())
        processor->openMidiIn (input, false, 1);

    // A keyboard on the same port as the main input is already served, so the port is not opened
    // twice.
    if (keyboard.isNotEmpty() && keyboard != input)
        processor->openMidiIn (keyboard, false, 2);

    if (input.isEmpty() || settings.getValue ("DefaultMidiOutput").isEmpty())
    {
        const auto foundInput = PluginAudioProcessor::findInstrumentPort (processor->midiInputNames);

        // The input is opened only if the instrument also has an output port, and the chooser
        // shows the name only once the port is open. No notification is sent, so the chooser does
        // not act on it as a user's choice.
        if (foundInput.isNotEmpty() && PluginAudioProcessor::findInstrumentPort (processor->midiOutputNames).isNotEmpty()
            && processor->openMidiIn (foundInput, true, 1))
            setupPage->midiInput_k->setText (foundInput, juce::dontSendNotification);
    }
}

//==============================================================================
juce::Button* PluginAudioProcessorEditor::findButton (const juce::String& name) const
{
    return topBar->findButton (name);
}

void PluginAudioProcessorEditor::updateCategoryAndPresetSelectorsV1()
{
    selectors->update();
}

bool PluginAudioProcessorEditor::presetSelectorIsListing() const
{
    return selectors->isListing();
}

void PluginAudioProcessorEditor::resized()
{
    const auto area = getLocalBounds();
    // The front panel ends at 0.6174 of the height and the lower pages start at 0.615. At 852 high
    // they overlap by about two pixels, so no gap shows between them.
    frontPanel->setBounds (EditorTopBar::proportional (area, 0.0f, 0.0f, 1.0f, 0.6174f));

    for (juce::Component* page : { (juce::Component*) extendedPage.get(), (juce::Component*) sequencerPage.get(),
                                   (juce::Component*) setupPage.get(), (juce::Component*) mappingPage.get() })
        page->setBounds (EditorTopBar::proportional (area, 0.0f, 0.615f, 1.0f, 0.385f));

    // Starts at about 102 of 852, so the librarian covers most of the front panel as well as the
    // lower page.
    librarianPage->setBounds (EditorTopBar::proportional (area, 0.0f, 0.1197f, 1.0f, 0.8803f));
    topBar->layOut (area);
    selectors->layOut (area);
    midiLed->setBounds (EditorTopBar::proportional (area, 0.9382f, 0.0293f, 0.0417f, 0.0704f));

    // The overlays are made on demand, so each may be null here.
    for (juce::Component* overlay : { (juce::Component*) librarianPage->progressWindow.get(),
                                      (juce::Component*) noConnectionWindow.get(), (juce::Component*) warningWindow.get() })
        if (overlay != nullptr)
            overlay->setBounds (area);
}

void PluginAudioProcessorEditor::paint (juce::Graphics& g)
{
    frame.paintBehind (g, getLocalBounds());
}

void PluginAudioProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    frame.paintOver (g, *this, designWidth, designHeight);
}

void PluginAudioProcessorEditor::mouseDown (const juce::MouseEvent& event)
{
    selectors->showCategoryMenuIfOver (event.getEventRelativeTo (this).position);
}

//==============================================================================
void PluginAudioProcessorEditor::setUiActive (bool active)
{
    // The processor is told first, because followInstance reads the state back from it.
    processor->setPluginActive (active);
    followInstance();
}

/** What an editor opened for an inactive instance shows: the overlay, which takes the clicks
    and the keys, so that no edit is made that would reach nothing. */
void PluginAudioProcessorEditor::showAlreadyRunning()
{
    shownActive = false;
    noConnectionWindow = std::make_unique<NoConnectionWindow> (this);
    addAndMakeVisible (*noConnectionWindow);
    noConnectionWindow->setBounds (getLocalBounds());
    noConnectionWindow->setMessage ("Quillatern 52 Editor is already running");
    noConnectionWindow->showContinueButton (false);
    noConnectionWindow->takeTheKeys();
    // These were set going by startTalking and would otherwise run on behind the overlay;
    // startTalking starts them again, the selector timer by way of onSettled.
    startup.stop();
    valuePopups->stop();
    stopTimer (selectorTimer);
}

void PluginAudioProcessorEditor::setExpandView (bool expand)
{
    // The container is not the direct parent, since its "window" component lies between, so the
    // search climbs. Without a container nothing is folded.
    for (auto* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (auto* container = dynamic_cast<PluginAudioProcessorEditorContainer*> (parent))
            return container->fold (! expand);
}

void PluginAudioProcessorEditor::warnAboutSync()
{
    repaint();
    warningWindow = std::make_unique<WarningWindow> (this, 1);
    addAndMakeVisible (*warningWindow);
    warningWindow->setBounds (getLocalBounds());
}

void PluginAudioProcessorEditor::showNoConnection()
{
    noConnectionWindow = std::make_unique<NoConnectionWindow> (this);
    addAndMakeVisible (*noConnectionWindow);
    noConnectionWindow->setBounds (getLocalBounds());

    if (! processor->getMidiRoute().hasMidiSystem())
        noConnectionWindow->setMessage (NoConnectionWindow::noMidiSystemMessage);
}

//==============================================================================
void PluginAudioProcessorEditor::handleCommandMessage (int commandId)
{
    switch (commandId)
    {
        // triggerClick posts the click, so the button's handler runs after this message has been
        // dealt with.
        case getWholeBank:        librarianPage->get_k.triggerClick(); break;
        case refillPortChoosers:  setupPage->fillMidiPortCombos(); break;
        case refreshSequencer:    sequencerPage->updateSequencer(); break;
        default:                  break;
    }
}

void PluginAudioProcessorEditor::timerCallback (int timerId)
{
    switch (timerId)
    {
        case pageRefreshTimer:
            pageSwitcher->refreshShownSettingsPage();
            stopTimer (pageRefreshTimer);
            break;

        // This timer keeps running, so several changes marked between two ticks lead to one update
        // of the selectors.
        case selectorTimer:
            if (librarianPage->selectorDirty)
                updateCategoryAndPresetSelectorsV1();
            break;

        case firstRepaintTimer:
            stopTimer (firstRepaintTimer);
            repaint();
            break;

        case standaloneTimer:
            presenceProbe->poll();
            break;

        default:
            break;
    }
}

void PluginAudioProcessorEditor::refreshPagesFromModel()
{
    frontPanel->updateParametersFromFilter();
    extendedPage->updateParametersFromFilter();
    sequencerPage->updateParametersFromFilter();
}

void PluginAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != processor)
        return;

    selectors->followCurrentPreset();
    // The full update of the selectors is left to the next tick of selectorTimer;
    // followCurrentPreset has already dealt with the current preset.
    librarianPage->selectorDirty = true;
    librarianPage->repaintRowActive();
    // A load's file and rows settle a moment later: the lists are redrawn again then.
    librarianPage->startTimer (PanelLibrarian::rowRepaintTimer, 1000);
    refreshPagesFromModel();
    // Cleared after the pages have been refreshed; the page switcher sets it when it shows the
    // editor or sequencer page.
    processor->editorNeedsRefresh = false;
}
