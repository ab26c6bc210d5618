#include "PluginEditor.h"
#include "BinaryData.h"
#include "Dialogs.h"
#include "DisplayColours.h"
#include "DrelConverters.h"
#include "FactoryContent.h"
#include "HardwareBank.h"
#include "PresetFolderListing.h"
#include "PresetRandomizer.h"
#include "PresetsDisplay.h"
#include "PluginAudioProcessorEditorContainer.h"
#include "PluginProcessor.h"
#include "PrivatePipes.h"
#include "ProgressWindow.h"

namespace
{
    struct Placement { const char* name; float x, y, w, h; };

    // Positions in the top bar, as proportions of the editor's size.
    const Placement buttonPlacements[] =
    {
        { "categoryIncrement_k",       0.5924f, 0.0552f, 0.0111f, 0.0188f },
        { "categoryDecrement_k",       0.5924f, 0.0751f, 0.0111f, 0.0188f },
        { "showEditor_k",              0.0215f, 0.0505f, 0.025f,  0.0282f },
        { "showSequencer_k",           0.0771f, 0.0505f, 0.025f,  0.0282f },
        { "showSetup_k",               0.1326f, 0.0505f, 0.025f,  0.0282f },
        { "showMapping_k",             0.1889f, 0.0505f, 0.025f,  0.0282f },
        { "showLibrarian_k",           0.2438f, 0.0505f, 0.025f,  0.0282f },
        { "save_k",                    0.6181f, 0.0505f, 0.025f,  0.0282f },
        { "saveAs_k",                  0.6806f, 0.0505f, 0.025f,  0.0282f },
        { "captureHardwareSettings_k", 0.7431f, 0.0505f, 0.025f,  0.0282f },
        { "randomize_k",               0.8056f, 0.0505f, 0.025f,  0.0282f },
        { "initPreset_k",              0.8674f, 0.0505f, 0.025f,  0.0282f },
    };

    const char* const pageButtonNames[] = { "showEditor_k", "showSequencer_k", "showSetup_k", "showLibrarian_k", "showMapping_k" };
    const char* const actionButtonNames[] = { "save_k", "saveAs_k", "captureHardwareSettings_k", "randomize_k", "initPreset_k" };

    // "currentPanel" values and the page button each one selects.
    const std::pair<const char*, const char*> panelButtons[] =
    {
        { "Editor", "showEditor_k" }, { "Sequencer", "showSequencer_k" }, { "Setup", "showSetup_k" },
        { "Mapping", "showMapping_k" }, { "Librarian", "showLibrarian_k" },
    };

    const char* const noName = "(no name)";
    const char* const allCategories = "ALL";

    juce::String shownName (const SysexReader& reader)
    {
        const auto name = reader.getPresetName();
        return name.isEmpty() ? juce::String (noName) : name;
    }

    juce::Image embeddedImage (const void* data, int size)
    {
        return juce::ImageCache::getFromMemory (data, size);
    }

    juce::Rectangle<int> proportional (juce::Rectangle<int> area, float x, float y, float w, float h)
    {
        auto scaled = [] (float p, int size) { return juce::roundToInt (p * (float) size); };
        return { scaled (x, area.getWidth()), scaled (y, area.getHeight()),
                 scaled (w, area.getWidth()), scaled (h, area.getHeight()) };
    }
}

//==============================================================================
PluginAudioProcessorEditor::PluginAudioProcessorEditor (PluginAudioProcessor* p)
    : juce::InterprocessConnection (true, 0xf2b49e2c),
      processor (p)
{
    frontPanel = std::make_unique<PanelEditor> (processor);
    addAndMakeVisible (*frontPanel);

    categorySelector.setEditableText (false);
    categorySelector.setJustificationType (juce::Justification::centred);
    categorySelector.setTextWhenNothingSelected ({});
    categorySelector.setTextWhenNoChoicesAvailable ("no choice");
    categorySelector.addListener (this);
    addAndMakeVisible (categorySelector);

    categorySelectorLabel.setFont (juce::Font (15.0f, juce::Font::plain));
    categorySelectorLabel.setJustificationType (juce::Justification::centredLeft);
    categorySelectorLabel.setEditable (false);
    categorySelectorLabel.setColour (juce::Label::textColourId, juce::Colours::transparentBlack);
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

    addTopBarButtons();
    midiLed = std::make_unique<MidiLed>();
    addAndMakeVisible (*midiLed);
    presetSelector = std::make_unique<PresetSelector> ("presetSelector_k");
    addAndMakeVisible (*presetSelector);
    addCategoryArrow ("categoryIncrement_k", BinaryData::arrow_upPresetSelectorOff_png, BinaryData::arrow_upPresetSelectorOff_pngSize,
                      BinaryData::arrow_upPresetSelectorOn_png, BinaryData::arrow_upPresetSelectorOn_pngSize);

    frontPanel->addChildComponent (frontPanelPopup);
    extendedPage->addChildComponent (extendedPagePopup);
    frontPanelHover = { frontPanel.get(), &frontPanelPopup, 0, {} };
    extendedPageHover = { extendedPage.get(), &extendedPagePopup, 0, {} };

    topBar = embeddedImage (BinaryData::topBar_png, BinaryData::topBar_pngSize);
    frameBottom = embeddedImage (BinaryData::move_frameBottom_png, BinaryData::move_frameBottom_pngSize);
    frameBottomClosed = embeddedImage (BinaryData::move_frameBottomClosed_png, BinaryData::move_frameBottomClosed_pngSize);
    frameLeft = embeddedImage (BinaryData::move_frameLeft_png, BinaryData::move_frameLeft_pngSize);
    frameRight = embeddedImage (BinaryData::move_frameRight_png, BinaryData::move_frameRight_pngSize);

    auto progress = std::make_unique<ProgressWindow> (processor);
    progress->onCancel = [this] { librarianPage->handleCommandMessage (201); };
    addChildComponent (*progress);
    progress->setAlwaysOnTop (true);
    progress->setVisible (false);
    librarianPage->progressWindow = std::move (progress);

    for (juce::Component* page : { (juce::Component*) sequencerPage.get(), (juce::Component*) setupPage.get(),
                                   (juce::Component*) mappingPage.get(), (juce::Component*) librarianPage.get() })
        page->setVisible (false);

    for (juce::Component* opaque : { (juce::Component*) this, (juce::Component*) frontPanel.get(), (juce::Component*) extendedPage.get(),
                                     (juce::Component*) sequencerPage.get(), (juce::Component*) setupPage.get(),
                                     (juce::Component*) mappingPage.get() })
        opaque->setOpaque (true);

    setSize (designWidth, designHeight);

    for (auto* name : pageButtonNames)
        findButton (name)->setLookAndFeel (&pageButtonLook);

    categorySelector.setLookAndFeel (&categorySelectorLook);

    for (juce::Component* page : { (juce::Component*) frontPanel.get(), (juce::Component*) extendedPage.get(),
                                   (juce::Component*) sequencerPage.get(), (juce::Component*) setupPage.get() })
        editorLook.setOverallStyle (page);

    juce::LookAndFeel::setDefaultLookAndFeel (&defaultLook);

    categorySelector.setColour (juce::ComboBox::textColourId, DisplayColours::amber());

    for (auto id : { juce::ComboBox::backgroundColourId, juce::ComboBox::outlineColourId,
                     juce::ComboBox::buttonColourId, juce::ComboBox::arrowColourId })
        categorySelector.setColour (id, juce::Colours::transparentBlack);

    processor->editor = this;
    processor->librarian = librarianPage.get();

    if (! processor->pluginInstanceIsActive)
    {
        setUiActive (false);
        return;
    }

    restorePage();
    categorySelectorLabel.setInterceptsMouseClicks (false, false);
    categorySelector.setInterceptsMouseClicks (false, false);
    frontPanel->setInterceptsMouseClicks (false, true);
    midiLed->setInterceptsMouseClicks (false, false);

    if (processor->getHostQuirks().proTools)
        openPortsInProTools();

    if (processor->settingsFile->getValue ("currentPanel") != "Setup")
        processor->requestGlobal();

    if (processor->hasBeenActive && processor->getVariant() != PluginAudioProcessor::Variant::standalone)
        updateCategoryAndPresetSelectorsV1();
    else
        processor->requestPanelSound();

    if (processor->getVariant() == PluginAudioProcessor::Variant::standalone)
        startTimer (standaloneTimer, 1000);
    else if (const auto pipePath = PrivatePipes::pathFor (presencePipeName); pipePath.isNotEmpty())
        createPipe (pipePath, -1, false);   // a read time-out would close the pipe

    presetSelector->getNameLabel().addListener (this);
    presetSelector->addChangeListener (this);
    processor->addChangeListener (this);
    startupTicks = 0;
    startTimer (startupTimer, 500);
    startTimer (hoverTimer, 250);
    startTimer (firstRepaintTimer, 1000);
    processor->hasBeenActive = true;
}

PluginAudioProcessorEditor::~PluginAudioProcessorEditor()
{
    for (int id : { startupTimer, pageRefreshTimer, standaloneTimer, selectorTimer, hoverTimer, deferredSaveTimer, firstRepaintTimer })
        stopTimer (id);

    disconnect();

    for (auto* name : actionButtonNames)
        findButton (name)->removeListener (this);

    presetSelector->getNameLabel().removeListener (this);
    presetSelector->removeChangeListener (this);
    processor->removeChangeListener (this);

    if (processor->editor == this)
        processor->editor = nullptr;

    processor->librarian = nullptr;

    for (auto* button : topBarButtons)
        button->setLookAndFeel (nullptr);

    categorySelector.setLookAndFeel (nullptr);

    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &defaultLook)
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

//==============================================================================
juce::ImageButton& PluginAudioProcessorEditor::addImageButton (const juce::String& name)
{
    auto* button = topBarButtons.add (new juce::ImageButton (name));
    button->addListener (this);
    addAndMakeVisible (button);
    return *button;
}

void PluginAudioProcessorEditor::addTopBarButtons()
{
    const auto off = embeddedImage (BinaryData::pushbutton_rectangle_off_png, BinaryData::pushbutton_rectangle_off_pngSize);
    const auto on = embeddedImage (BinaryData::pushbutton_rectangle_on_png, BinaryData::pushbutton_rectangle_on_pngSize);

    addCategoryArrow ("categoryDecrement_k", BinaryData::arrow_downPresetSelectorOff_png, BinaryData::arrow_downPresetSelectorOff_pngSize,
                      BinaryData::arrow_downPresetSelectorOn_png, BinaryData::arrow_downPresetSelectorOn_pngSize);

    auto addPushButton = [&] (const char* name) -> juce::ImageButton&
    {
        auto& button = addImageButton (name);
        button.setImages (false, true, true, off, 1.0f, {}, off, 1.0f, {}, on, 1.0f, {});
        return button;
    };

    for (auto* name : { "showEditor_k", "showSequencer_k", "showSetup_k", "showLibrarian_k" })
        addPushButton (name).setRadioGroupId (1);

    for (auto* name : actionButtonNames)
        addPushButton (name);

    addPushButton ("showMapping_k").setRadioGroupId (1);

    for (auto* name : pageButtonNames)
        findButton (name)->setClickingTogglesState (true);
}

void PluginAudioProcessorEditor::addCategoryArrow (const char* name, const void* off, int offSize, const void* on, int onSize)
{
    const auto normal = embeddedImage (off, offSize);
    auto& arrow = addImageButton (name);
    arrow.setImages (false, true, true, normal, 0.6f, {}, normal, 0.8f, juce::Colour (0x30ffff00), embeddedImage (on, onSize), 1.0f, {});
    arrow.setClickingTogglesState (false);
    arrow.setTriggeredOnMouseDown (true);
    arrow.setRepeatSpeed (700, 200, 100);
}

juce::Button* PluginAudioProcessorEditor::findButton (const juce::String& name) const
{
    for (auto* button : topBarButtons)
        if (button->getName() == name)
            return button;

    return nullptr;
}

//==============================================================================
void PluginAudioProcessorEditor::resized()
{
    const auto area = getLocalBounds();
    frontPanel->setBounds (proportional (area, 0.0f, 0.0f, 1.0f, 0.6174f));

    for (juce::Component* page : { (juce::Component*) extendedPage.get(), (juce::Component*) sequencerPage.get(),
                                   (juce::Component*) setupPage.get(), (juce::Component*) mappingPage.get() })
        page->setBounds (proportional (area, 0.0f, 0.615f, 1.0f, 0.385f));

    librarianPage->setBounds (proportional (area, 0.0f, 0.1197f, 1.0f, 0.8803f));
    categorySelector.setBounds (proportional (area, 0.4604f, 0.0599f, 0.1444f, 0.0258f).translated (0, 2));
    categorySelectorLabel.setBounds (proportional (area, 0.4604f, 0.0563f, 0.1333f, 0.0282f).translated (0, 2));

    for (const auto& placement : buttonPlacements)
        findButton (placement.name)->setBounds (proportional (area, placement.x, placement.y, placement.w, placement.h));

    midiLed->setBounds (proportional (area, 0.9382f, 0.0293f, 0.0417f, 0.0704f));
    presetSelector->setBounds (proportional (area, 0.3035f, 0.0352f, 0.1444f, 0.0516f));

    if (auto* progress = librarianPage->progressWindow.get())
        progress->setBounds (area);

    if (noConnectionWindow != nullptr)
        noConnectionWindow->setBounds (area);

    if (warningWindow != nullptr)
        warningWindow->setBounds (area);
}

void PluginAudioProcessorEditor::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    auto draw = [&g] (const juce::Image& image, float x, float y, float width, float height)
    {
        g.drawImage (image, { x, y, width, height }, juce::RectanglePlacement::stretchToFit);
    };

    draw (topBar, 0.0f, 0.0f, w, 0.1082f * h);
    draw (frameBottom, 0.0f, 0.973f * h, w, 0.027f * h);
    draw (frameLeft, 0.0f, 0.0f, 0.0056f * w, h);
    draw (frameRight, 0.9931f * w, 0.0f, 0.0069f * w, h);
}

void PluginAudioProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    const auto* parent = getParentComponent();

    if (parent == nullptr || parent->getWidth() == 0 || parent->getHeight() == 0)
        return;

    const float scale = (float) designWidth / (float) parent->getWidth();
    const bool folded = (float) getWidth() / (float) parent->getHeight() > 2.0f;
    const int bottom = juce::jmin (folded ? 536 : designHeight, parent->getBottom());
    const auto& image = folded ? frameBottomClosed : frameBottom;
    const int height = (int) ((float) image.getHeight() / scale);
    const int y = (int) ((float) bottom - (float) image.getHeight() / scale + (folded ? 1.0f : 0.0f));

    g.drawImage (image, { -2.0f, (float) y, (float) getWidth() + 4.0f, (float) height }, juce::RectanglePlacement::stretchToFit);
    g.drawImage (frameLeft, { 0.0f, 0.0f, 0.0056f * (float) getWidth(), (float) getHeight() }, juce::RectanglePlacement::stretchToFit);
    g.drawImage (frameRight, { 0.9931f * (float) getWidth(), 0.0f, 0.0069f * (float) getWidth(), (float) getHeight() },
                 juce::RectanglePlacement::stretchToFit);
}

//==============================================================================
void PluginAudioProcessorEditor::setUiActive (bool)
{
    noConnectionWindow = std::make_unique<NoConnectionWindow> (this);
    addAndMakeVisible (*noConnectionWindow);
    noConnectionWindow->setBounds (getLocalBounds());
    noConnectionWindow->setMessage ("Quillatern 52 Editor is already running");
    noConnectionWindow->showContinueButton (false);
    stopTimer (startupTimer);
    stopTimer (hoverTimer);
    processor->pluginInstanceIsActive = false;
}

void PluginAudioProcessorEditor::setExpandView (bool expand)
{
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

juce::StringArray PluginAudioProcessorEditor::readCategoryNames() const
{
    juce::StringArray names;

    if (auto xml = juce::XmlDocument::parse (processor->categoriesFile))
        for (auto* child : xml->getChildIterator())
            names.add (child->getStringAttribute ("Name"));

    return names;
}

//==============================================================================
void PluginAudioProcessorEditor::restorePage()
{
    const auto panel = processor->settingsFile->getValue ("currentPanel");
    const char* buttonName = "showEditor_k";

    for (const auto& [value, button] : panelButtons)
        if (panel == value)
            buttonName = button;

    findButton (buttonName)->setToggleState (true, juce::sendNotificationSync);
}

void PluginAudioProcessorEditor::openPortsInProTools()
{
    auto& settings = *processor->settingsFile;
    const auto input = settings.getValue ("DefaultMidiInput");
    const auto keyboard = settings.getValue ("KbControllerInput");

    if (input.isNotEmpty())
        processor->openMidiIn (input, false, 1);

    if (keyboard.isNotEmpty() && keyboard != input)
        processor->openMidiIn (keyboard, false, 2);

    if (input.isEmpty() || settings.getValue ("DefaultMidiOutput").isEmpty())
    {
        const auto foundInput = PluginAudioProcessor::findInstrumentPort (processor->midiInputNames);

        if (foundInput.isNotEmpty() && PluginAudioProcessor::findInstrumentPort (processor->midiOutputNames).isNotEmpty()
            && processor->openMidiIn (foundInput, true, 1))
            setupPage->midiInput_k.setText (foundInput, juce::dontSendNotification);
    }
}

void PluginAudioProcessorEditor::storeCurrentPanel (const char* panel)
{
    processor->settingsFile->setValue ("currentPanel", panel);
    processor->settingsFile->saveIfNeeded();
}

void PluginAudioProcessorEditor::showLowerPage (juce::Component& page)
{
    for (juce::Component* lower : { (juce::Component*) extendedPage.get(), (juce::Component*) sequencerPage.get(),
                                    (juce::Component*) setupPage.get(), (juce::Component*) mappingPage.get(),
                                    (juce::Component*) librarianPage.get() })
        lower->setVisible (lower == &page);

    frontPanel->setVisible (true);
}

void PluginAudioProcessorEditor::showPage (const juce::String& name)
{
    if (name == "showEditor_k")
    {
        showLowerPage (*extendedPage);
        processor->editorNeedsRefresh = true;
        storeCurrentPanel ("Editor");
    }
    else if (name == "showSequencer_k")
    {
        if (! sequencerPage->styleApplied)
        {
            editorLook.setOverallStyle (sequencerPage.get());
            sequencerPage->styleApplied = true;
        }

        showLowerPage (*sequencerPage);
        processor->editorNeedsRefresh = true;
        sequencerPage->updateSequencer();
        storeCurrentPanel ("Sequencer");
        setExpandView (true);
    }
    else if (name == "showSetup_k")
    {
        if (! setupPage->styleApplied)
        {
            editorLook.setOverallStyle (setupPage.get());
            setupPage->styleApplied = true;
        }

        showLowerPage (*setupPage);
        processor->requestGlobal();
        startTimer (pageRefreshTimer, 1);
        storeCurrentPanel ("Setup");
        setExpandView (true);
    }
    else if (name == "showMapping_k")
    {
        processor->requestGlobal();
        processor->requestMapping();

        if (! mappingPage->comboboxesLookSet)
        {
            mappingPage->setComboboxesLook();
            mappingPage->comboboxesLookSet = true;
        }

        showLowerPage (*mappingPage);
        startTimer (pageRefreshTimer, 10);
        storeCurrentPanel ("Mapping");
        setExpandView (true);
    }
    else if (name == "showLibrarian_k")
    {
        showLowerPage (*librarianPage);
        extendedPage->setVisible (true);
        librarianPage->toFront (false);
        librarianPage->display();
        storeCurrentPanel ("Librarian");
        setExpandView (true);
    }
}

void PluginAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    if (button->getRadioGroupId() == 1)
    {
        // Only the button that ends up on acts; the radio group's switch-offs do nothing.
        if (button->getToggleState())
            showPage (button->getName());
    }
    else
    {
        performAction (button->getName());
    }
}

//==============================================================================
void PluginAudioProcessorEditor::handleCommandMessage (int commandId)
{
    switch (commandId)
    {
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
        case startupTimer:
            stepStartup();
            break;

        case pageRefreshTimer:
            if (findButton ("showSetup_k")->getToggleState())
                setupPage->recallSettingsFromPrefs();

            if (findButton ("showMapping_k")->getToggleState())
                mappingPage->recallSettingsFromPrefs();

            stopTimer (pageRefreshTimer);
            break;

        case selectorTimer:
            if (librarianPage->selectorDirty)
                updateCategoryAndPresetSelectorsV1();
            break;

        case hoverTimer:
            showValuePopups();
            break;

        case deferredSaveTimer:
            saveWhenTheAnswerHadItsTime();
            break;

        case firstRepaintTimer:
            stopTimer (firstRepaintTimer);
            repaint();
            break;

        default:
            break;
    }
}

void PluginAudioProcessorEditor::stepStartup()
{
    switch (++startupTicks)
    {
        case 1:
            processor->requestCurrentNrpn();
            break;

        case 3:
            processor->requestMapping();
            startTimer (startupTimer, 200);
            updateCategoryAndPresetSelectorsV1();
            break;

        case 7:
        {
            const auto& route = processor->getMidiRoute();
            const bool portMissing = ! route.isInputOpen (MidiRoute::Input::instrument) || ! route.isOutputOpen();

            if (portMissing && processor->settingsFile->getBoolValue ("MidiPortWarnings", true) && ! processor->hardwareAnswered)
            {
                noConnectionWindow = std::make_unique<NoConnectionWindow> (this);
                addAndMakeVisible (*noConnectionWindow);
                noConnectionWindow->setBounds (getLocalBounds());
            }
            break;
        }

        case 8:
            startTimer (startupTimer, 50);
            startTimer (selectorTimer, 60);
            break;

        default:
            if (startupTicks >= 9 && processor->editorNeedsRefresh.exchange (false))
                refreshPagesFromModel();
            break;
    }
}

void PluginAudioProcessorEditor::refreshPagesFromModel()
{
    frontPanel->updateParametersFromFilter();
    extendedPage->updateParametersFromFilter();
    sequencerPage->updateParametersFromFilter();
}

void PluginAudioProcessorEditor::showCategoryOfCurrentPreset()
{
    if (categorySelector.getText() == "ALL")
        return;

    const auto names = readCategoryNames();
    const int category = processor->currentPreset->getPresetCategory();
    categorySelector.setText (juce::isPositiveAndBelow (category, names.size()) ? names[category] : juce::String(),
                              juce::dontSendNotification);
}

void PluginAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == presetSelector.get())
        return loadChosenPreset();

    if (source != processor)
        return;

    showCategoryOfCurrentPreset();

    const SysexReader lastLoaded (librarianPage->currentFile);

    if (librarianPage->currentFile != juce::File() && lastLoaded.getPresetCategory() != processor->currentPreset->getPresetCategory())
        categorySelector.setText ("ALL", juce::dontSendNotification);

    librarianPage->selectorDirty = true;
    librarianPage->repaintRowActive();
    sequencerPage->updateSequencer();
    refreshPagesFromModel();
    processor->editorNeedsRefresh = false;
}

//==============================================================================
bool PluginAudioProcessorEditor::selectorShowsBankFolder() const
{
    return processor->settingsFile->getValue ("PresetSelectorFolder") == librarianPage->hardwareBank->bankFolder.getFullPathName();
}

void PluginAudioProcessorEditor::updateCategoryAndPresetSelectorsV1()
{
    const auto shownCategory = categorySelector.getText();
    const auto categoryNames = readCategoryNames();

    presetSelector->clear();

    if (! categoryChangeInProgress)
        categorySelector.clear (juce::dontSendNotification);

    processor->presetSelectorFolder = juce::File (processor->settingsFile->getValue ("PresetSelectorFolder"));

    if (processor->presetSelectorFolder.isDirectory())
        listPresetsOfSelectorFolder (processor->presetSelectorFolder, categoryNames, shownCategory);

    if (librarianPage->selectorDirty)
        showCurrentPresetInSelectors (shownCategory);
}

void PluginAudioProcessorEditor::listPresetsOfSelectorFolder (const juce::File& folder, const juce::StringArray& categoryNames,
                                                               const juce::String& shownCategory)
{
    auto& readers = processor->presetSelectorReaders;
    readers.clear();
    juce::StringArray usedCategories;

    for (const auto& file : PresetFolderListing::presetFiles (folder))
    {
        const auto* reader = readers.add (new SysexReader (file));
        const auto category = categoryNames[reader->getPresetCategory()];

        if (! usedCategories.contains (category))
            usedCategories.add (category);
    }

    if (! categoryChangeInProgress)
    {
        categorySelector.addItem (allCategories, 1);

        // An empty name takes no item but keeps its place, so ids follow the list.
        for (int i = 0; i < usedCategories.size(); ++i)
            if (usedCategories[i].isNotEmpty())
                categorySelector.addItem (usedCategories[i], i + 2);
    }

    // Without a library file loaded there is nothing to filter by.
    if (! librarianPage->currentFile.existsAsFile())
        categorySelector.setText (allCategories, juce::dontSendNotification);

    const auto filter = librarianPage->currentFile.existsAsFile() ? shownCategory : categorySelector.getText();
    selectedCategory = filter;

    for (int i = 0; i < readers.size(); ++i)
    {
        const auto& reader = *readers[i];

        if (filter == allCategories || categoryNames[reader.getPresetCategory()] == filter)
            presetSelector->addItem (shownName (reader), i + 1, reader.getFile() == librarianPage->currentFile);
    }

    librarianPage->selectorDirty = true;
}

void PluginAudioProcessorEditor::showCurrentPresetInSelectors (const juce::String& shownCategory)
{
    const auto categoryNames = readCategoryNames();
    presetSelector->setText (shownName (*processor->currentPreset), juce::dontSendNotification);

    auto showCategory = [this] (const juce::String& category)
    {
        categorySelector.setText (category, juce::dontSendNotification);
        selectedCategory = categorySelector.getText();
    };

    if (librarianPage->currentFile.existsAsFile())
    {
        if (categoryChangeInProgress || shownCategory == allCategories)
            categorySelector.setText (shownCategory, juce::dontSendNotification);
        else
            showCategory (categoryNames[SysexReader (librarianPage->currentFile).getPresetCategory()]);
    }
    else if (! categoryChangeInProgress && categorySelector.getText() != allCategories)
    {
        showCategory (categoryNames[processor->currentPreset->getPresetCategory()]);
    }

    librarianPage->selectorDirty = false;
}

void PluginAudioProcessorEditor::loadChosenPreset()
{
    const int index = presetSelector->currentId - 1;
    auto& bank = *librarianPage->hardwareBank;
    auto& table = *librarianPage->presetsDisplay;

    // A slot is taken from the instrument's own bank; a library preset is sent as a whole.
    auto holdFollowing = [this]
    {
        processor->followHardwarePresets = false;
        processor->startTimer (PluginAudioProcessor::followPresetsTimer, 1000);
    };

    if (selectorShowsBankFolder())
    {
        if (presetSelector->getNumItems() > 0)
        {
            bank.loadHardwarePreset (index);
            holdFollowing();
            bank.sendProgramChange (index);
        }

        return;
    }

    const bool tableShowsSelectorFolder = table.folder.isDirectory() && table.folder == processor->presetSelectorFolder;
    librarianPage->setRowActive (-1, tableShowsSelectorFolder ? presetSelector->currentId : -1);

    if (auto* reader = processor->presetSelectorReaders[index])
    {
        const auto file = reader->getFile();
        librarianPage->sendToPanelSound (file);
        holdFollowing();
        processor->loadPreset (file, false);
        table.reload();
    }
}

void PluginAudioProcessorEditor::stepCategory (int delta)
{
    const int count = categorySelector.getNumItems();

    if (count == 0)
        return;

    const int index = categorySelector.getSelectedItemIndex();
    categorySelector.setSelectedItemIndex (index < 0 ? 0 : juce::jlimit (0, count - 1, index + delta), juce::sendNotificationAsync);
}

void PluginAudioProcessorEditor::mouseDown (const juce::MouseEvent& event)
{
    const auto position = event.getEventRelativeTo (this).position;
    const auto area = categorySelectorLabel.getBounds().toFloat();

    if (position.x > area.getX() && position.x < area.getRight() && position.y > area.getY() && position.y < area.getBottom())
        showCategoryMenu();
}

void PluginAudioProcessorEditor::showCategoryMenu()
{
    juce::PopupMenu menu (*categorySelector.getRootMenu());
    juce::Component::SafePointer<juce::ComboBox> selector (&categorySelector);
    const auto options = juce::PopupMenu::Options().withTargetComponent (&categorySelector)
                                                   .withMinimumWidth (categorySelector.getWidth())
                                                   .withMaximumNumColumns (1)
                                                   .withStandardItemHeight (16);

    menu.showMenuAsync (options, [selector] (int chosen)
    {
        if (selector != nullptr && chosen > 0)
            selector->setSelectedId (chosen, juce::sendNotificationAsync);
    });
}

void PluginAudioProcessorEditor::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &categorySelector)
        return;

    categoryChangeInProgress = true;
    updateCategoryAndPresetSelectorsV1();
    categoryChangeInProgress = false;
}

void PluginAudioProcessorEditor::labelTextChanged (juce::Label* label)
{
    if (label == &presetSelector->getNameLabel())
        renameCurrentPreset (label->getText());
}

//==============================================================================
void PluginAudioProcessorEditor::performAction (const juce::String& name)
{
    if (name == "save_k")
    {
        // The instrument's edit buffer is what gets saved; its answer arrives before the timer.
        processor->requestPanelSound();
        saveRequestedAt = juce::Time::getMillisecondCounter();
        startTimer (deferredSaveTimer, saveAnswerMilliseconds);
    }
    else if (name == "saveAs_k")                  saveAs();
    else if (name == "captureHardwareSettings_k")
    {
        processor->requestGlobal();
        processor->requestPanelSound();
    }
    else if (name == "randomize_k")               randomizePreset();
    else if (name == "initPreset_k")              loadInitialPreset();
    else if (name == "categoryIncrement_k")       stepCategory (-1);
    else if (name == "categoryDecrement_k")       stepCategory (1);
}

void PluginAudioProcessorEditor::reportFailedSave (const juce::File& file)
{
    Dialogs::showMessage ("Error", "The preset could not be saved to\n" + file.getFullPathName());
}

void PluginAudioProcessorEditor::reloadPresetTables()
{
    librarianPage->presetsDisplay->reload();
    librarianPage->hardwareBank->reloadFolder();
}

void PluginAudioProcessorEditor::saveWhenTheAnswerHadItsTime()
{
    // A timer started right after the message thread was held up can fire at once;
    // the instrument's answer still gets its full time.
    const auto elapsed = (int) (juce::Time::getMillisecondCounter() - saveRequestedAt);

    if (elapsed < saveAnswerMilliseconds)
        return startTimer (deferredSaveTimer, saveAnswerMilliseconds - elapsed);

    stopTimer (deferredSaveTimer);
    saveToFileOrSlot();
}

void PluginAudioProcessorEditor::saveToFileOrSlot()
{
    const auto file = librarianPage->currentFile;

    if (file.existsAsFile() && ! processor->currentPreset->writePresetToFile (file))
        reportFailedSave (file);

    saveIntoActiveSlot();
    reloadPresetTables();
}

void PluginAudioProcessorEditor::saveIntoActiveSlot()
{
    auto& bank = *librarianPage->hardwareBank;
    const int slot = bank.currentRow;
    auto* slotReader = slot >= 0 ? bank.slotReaders[slot] : nullptr;

    if (slotReader == nullptr)
        return;

    // The sync below reloads the bank, which replaces its readers.
    const auto slotFile = slotReader->getFile();
    processor->currentPreset->fillMemoryFromPreset();

    if (! slotReader->fillPresetFromMemory (processor->currentPreset->sysexData) || ! slotReader->writePresetToFile())
    {
        reportFailedSave (slotFile);
        return;
    }

    if (slot < HardwareBank::numSlots)
        bank.slotModified[(size_t) slot] = true;

    // A saved slot always reaches the instrument, whatever AUTO SEND says.
    auto& autoSend = librarianPage->autoSend_k;
    const bool autoSendWasOn = autoSend.getToggleState();
    autoSend.setToggleState (true, juce::dontSendNotification);
    librarianPage->autoSync();
    autoSend.setToggleState (autoSendWasOn, juce::dontSendNotification);

    processor->loadPreset (slotFile, false);
}

void PluginAudioProcessorEditor::saveAs()
{
    processor->requestPanelSound();

    const juce::File remembered (processor->settingsFile->getValue ("CurrentWorkingDirectory"));
    const auto folder = remembered.isDirectory() ? remembered : processor->presetsLibraryFolder;
    auto proposed = processor->currentPreset->getPresetName();

    if (proposed.isEmpty())
        proposed = "Untitled";

    juce::Component::SafePointer<PluginAudioProcessorEditor> self (this);

    Dialogs::chooseNameToSave ("Save preset as ", folder.getChildFile (proposed.replace ("|", "!") + ".syx"), "*.syx",
                               [self] (const juce::File& chosen)
    {
        if (self != nullptr)
            self->saveAsLegalName (chosen);
    });
}

void PluginAudioProcessorEditor::saveAsLegalName (const juce::File& chosen)
{
    if (chosen == juce::File())
        return librarianPage->presetsDisplay->reload();

    processor->settingsFile->setValue ("CurrentWorkingDirectory", chosen.getParentDirectory().getFullPathName());

    // The question must be about the file that will really be replaced, so the name is made legal first.
    const auto name = DrelConverters::createLegalPresetName (chosen.getFileNameWithoutExtension());
    const auto target = chosen.getParentDirectory().getChildFile (name + ".syx");

    if (! target.exists())
        return writeSavedAs (target);

    juce::Component::SafePointer<PluginAudioProcessorEditor> self (this);

    Dialogs::askYesNo ("Save preset as", target.getFileName() + " already exists.\nDo you want to replace it?",
                       [self, target] (bool replace)
    {
        if (self == nullptr)
            return;

        if (replace)
            self->writeSavedAs (target);
        else
            self->librarianPage->presetsDisplay->reload();
    });
}

void PluginAudioProcessorEditor::writeSavedAs (const juce::File& target)
{
    // Written from a copy, so that a failed write leaves the current preset as it was.
    SysexReader saved (*processor->currentPreset);
    saved.setPresetName (target.getFileNameWithoutExtension());

    if (saved.writePresetToFile (target))
    {
        *processor->currentPreset = saved;
        librarianPage->sendToPanelSound (saved);
        librarianPage->setRowActive (-1, -1);
        processor->loadPreset (target, false);
    }
    else
    {
        reportFailedSave (target);
    }

    librarianPage->presetsDisplay->reload();
}

void PluginAudioProcessorEditor::randomizePreset()
{
    auto& preset = *processor->currentPreset;
    PresetRandomizer::randomize (preset, processor->parametersManager);
    preset.fillMemoryFromPreset();
    processor->sendToPanelSound (preset);
    processor->loadPreset (SysexReader (preset), false);
}

void PluginAudioProcessorEditor::loadInitialPreset()
{
    const auto embedded = FactoryContent::initialPreset();
    SysexReader initial;
    initial.fillPresetFromMemory (juce::MemoryBlock (embedded.data, embedded.size));

    librarianPage->sendToPanelSound (initial);
    processor->loadPreset (initial, false);

    // The instrument needs a moment to take the dump before it is asked for it back.
    juce::Thread::sleep (100);
    processor->requestPanelSound();

    presetSelector->getNameLabel().setText ("Init Preset", juce::dontSendNotification);
    categorySelector.setText (allCategories, juce::sendNotificationAsync);
}

void PluginAudioProcessorEditor::renameCurrentPreset (const juce::String& name)
{
    const auto file = librarianPage->currentFile;
    auto& bank = *librarianPage->hardwareBank;
    auto& preset = *processor->currentPreset;

    if (file.existsAsFile())
    {
        const int slot = bank.currentRow;
        preset.setPresetName (name);

        if (selectorShowsBankFolder() && slot >= 0)
        {
            bank.setPresetName (slot, name);   // marks the slot modified
            bank.setRowModified (slot, true);
            bank.panelLibrarianAutoSync();
            bank.reloadFolder();
        }
        else if (preset.writePresetToFile (file))
        {
            librarianPage->setRowActive (-1, librarianPage->presetsDisplay->activeRow);
            processor->loadPreset (preset.getFile(), false);
            librarianPage->sendToPanelSound (preset);
        }
        else
        {
            reportFailedSave (file);
        }
    }

    reloadPresetTables();
}

//==============================================================================
void PluginAudioProcessorEditor::showValuePopups()
{
    watchHover (frontPanelHover, extendedPageHover);
    watchHover (extendedPageHover, frontPanelHover);
}

bool PluginAudioProcessorEditor::isDraggingSliderOf (const juce::Component& page) const
{
    const auto& mouse = juce::Desktop::getInstance().getMainMouseSource();
    auto* under = mouse.getComponentUnderMouse();
    return mouse.isDragging() && dynamic_cast<juce::Slider*> (under) != nullptr && page.isParentOf (under);
}

void PluginAudioProcessorEditor::watchHover (HoverWatch& watch, HoverWatch& other)
{
    if (watch.popup->getLabel()->isBeingEdited() || isDraggingSliderOf (*watch.page))
        return;

    const auto local = watch.page->getLocalPoint (nullptr, juce::Desktop::getMousePosition());
    auto* under = watch.page->isShowing() && watch.page->getLocalBounds().contains (local) ? watch.page->getComponentAt (local) : nullptr;

    if (under == nullptr)
    {
        watch.popup->hide();
        watch.lastName = {};
        return;
    }

    const auto name = under->getName();
    watch.hoverTime = name == watch.lastName ? watch.hoverTime + 250 : 0;
    const int id = processor->getParameterIDFromName (name);

    // Shown once, after the mouse has rested on the same control for 750 ms.
    if (id >= 0 && watch.hoverTime == 750)
    {
        watch.popup->setText (processor->parametersManager.getParameterText (id), id);
        watch.popup->showAt (under, id);
        other.popup->hide();
    }

    watch.lastName = name;
}
