// Renders the whole editor with a factory preset loaded: each page folded and unfolded, the
// Mapping page's whole CC grid, the top bar, the front panel at its design and half size with
// the value pop-up on either side and open for typing, each overlay (the no-connection one
// first, as a new user meets it), and the standalone program's window, to PNG files for
// people to look at. Usage: qln52_editor_snapshots <output folder>
// It runs with a private, temporary HOME so it never touches the user's own data folder.
#include <iostream>
#include "PluginAudioProcessorEditorContainer.h"
#include "PluginEditor.h"
#include "MappingMap.h"
#include "PluginProcessor.h"
#include "HardwareBank.h"
#include "PanelLibrarian.h"
#include "Quillatern52EditorApplication.h"

namespace juce { bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); }

namespace
{
    /** Runs the message loop for a while: the LEDs and labels of the pages follow their
        values through asynchronous callbacks. */
    void deliverPostedMessages (int milliseconds = 200)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

        while (juce::Time::getMillisecondCounter() < end)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
    }

    void writePng (const juce::Image& image, const juce::File& file)
    {
        juce::FileOutputStream out (file);

        if (out.openedOk())
        {
            out.setPosition (0);
            out.truncate();
            juce::PNGImageFormat().writeImageToStream (image, out);
        }

        std::cout << file.getFullPathName() << "\n";
    }

    void write (juce::Component& component, const juce::File& file, juce::Rectangle<int> area = {})
    {
        writePng (component.createComponentSnapshot (area.isEmpty() ? component.getLocalBounds() : area), file);
    }

    /** The window as a 1366 x 768 laptop shows it, 1040 wide: whether the captions still read. */
    void writeAtLaptopWidth (PluginAudioProcessorEditorContainer& shell, const juce::File& file)
    {
        // The window goes to a width as a drag of its border takes it; the shell follows.
        constexpr int laptopWidth = 1040;
        shell.showAtWidth (laptopWidth);
        deliverPostedMessages();
        write (shell, file);
        shell.showAtWidth (PluginAudioProcessorEditorContainer::designWidth);
        deliverPostedMessages();
    }

    /** What the editor's refresh timer would show a moment after the page appears. */
    void showStoredSettings (PluginAudioProcessorEditor& editor, const juce::String& page)
    {
        if (page == "showMapping_k")
            editor.mappingPage->recallSettingsFromPrefs();
    }

    /** The whole CC grid, of which the page shows one scrolled part. */
    void renderMappingGrid (PluginAudioProcessorEditor& editor, const juce::File& folder)
    {
        editor.findButton ("showMapping_k")->setToggleState (true, juce::sendNotificationSync);
        editor.mappingPage->recallSettingsFromPrefs();
        auto& page = *editor.mappingPage;
        juce::Image image (juce::Image::ARGB, page.getMappingMap().getWidth(), page.getMappingMap().getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (juce::Colour (32, 32, 32));
        page.getMappingMap().paintEntireComponent (g, false);
        writePng (image, folder.getChildFile ("Mapping-grid.png"));
    }

    /** The folder pane reads the library in the background: its rows are waited for, then the
        factory folder is chosen so that the preset table lists presets. */
    void showLibraryFolders (PanelLibrarian& page)
    {
        auto& pane = *page.presetsbrowser;
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;

        do
            deliverPostedMessages();
        while ((pane.isLoading() || pane.tree->getNumRowsInTree() == 0) && juce::Time::getMillisecondCounter() < deadline);

        pane.selectFolder (pane.libraryFolder.getChildFile ("Drel Virid/Factory Presets"));
        deliverPostedMessages();
    }

    void renderPages (PluginAudioProcessorEditorContainer& shell, PluginAudioProcessorEditor& editor, const juce::File& folder)
    {
        const char* const pages[] = { "showEditor_k", "showSequencer_k", "showSetup_k", "showMapping_k", "showLibrarian_k" };

        for (auto* page : pages)
        {
            editor.findButton (page)->setToggleState (true, juce::sendNotificationSync);
            showStoredSettings (editor, page);

            // No message loop runs here, so the refresh the page button starts is done by hand.
            if (juce::String (page) == "showSetup_k")
            {
                editor.setupPage->recallSettingsFromPrefs();
                deliverPostedMessages();   // the switches and fields redraw their values asynchronously
            }

            if (juce::String (page) == "showLibrarian_k")
                showLibraryFolders (*editor.librarianPage);

            const auto name = juce::String (page).fromFirstOccurrenceOf ("show", false, false).upToFirstOccurrenceOf ("_k", false, false);

            for (bool folded : { false, true })
            {
                shell.fold (folded);
                write (shell, folder.getChildFile (name + (folded ? "-folded.png" : ".png")));
            }

            shell.fold (false);
            writeAtLaptopWidth (shell, folder.getChildFile (name + "-1040.png"));
        }
    }

    /** A factory preset with a sequence, played from step 5 to 12, so that every page shows
        a real sound, the selectors its name and category, and the sequencer page real steps
        with the columns outside dimmed. */
    void loadFactoryPreset (PluginAudioProcessor& processor, PluginAudioProcessorEditor& editor)
    {
        auto presets = processor.presetsLibraryFolder.findChildFiles (juce::File::findFiles, true, "*.syx");
        presets.sort();

        for (const auto& file : presets)
        {
            const SysexReader preset (file);
            const auto& steps = preset.sequence.steps;

            if (std::any_of (std::begin (steps), std::end (steps), [] (const SequenceStep& s) { return s.note != 0; }))
            {
                processor.loadPreset (file, false);
                break;
            }
        }

        for (const auto& [id, step] : { std::pair<int, int> { PluginAudioProcessor::sequenceFirstStepId, 4 },
                                        std::pair<int, int> { PluginAudioProcessor::sequenceLastStepId, 11 } })
            processor.applyParameterNotifyingHost (id, processor.parametersManager.convertTo01 (id, (float) step), false);

        // As if the instrument had announced playing slot 5 of its first bank, so that
        // the front panel lights one preset button.
        processor.currentPresetNumber = 4;

        // What the processor's change message does once the loop runs, done at once.
        editor.changeListenerCallback (&processor);
        editor.updateCategoryAndPresetSelectorsV1();
        deliverPostedMessages (300);
    }

    /** Global settings as an instrument would have reported them, and an output port that
        has been unplugged since it was chosen, so the Setup page shows its warning look. */
    void storeSetupSettings (juce::PropertiesFile& settings)
    {
        const std::pair<const char*, int> values[] = {
            { "knob_mode", 1 }, { "keyboard_priority", 2 }, { "arp_midi_output_mode", 1 }, { "arp_transpose_main", 1 },
            { "menu_wrap", 1 }, { "midi_out_keys", 1 }, { "local_ctl_keys", 1 }, { "local_ctl_panel", 1 },
            { "MidiPathIn", 3 }, { "MidiPathOut", 1 }, { "MidiPathUSBMerge", 2 }, { "midi_out_cc14b", 1 },
            { "send_clock", 2 }, { "follow_spp", 1 }, { "lcd_contrast", 64 }, { "led_brightness", 180 },
            { "poly_voice_number", 4 }, { "poly_voice_max", 7 }, { "midi_channel_in", 16 }, { "midi_channel_out", 2 },
            { "tuning_scale", 12 }, { "pressure_min", 200 }, { "pressure_max", 8192 }, { "pressure_slew", 640 },
            { "pitch_variance_int", 123 },
        };

        for (const auto& [name, value] : values)
            settings.setValue (name, value);

        settings.setValue ("FirmwareVersion", "2.1.7");
        settings.setValue ("DefaultMidiOutput", "Quillatern 52 (unplugged)");
        settings.setValue ("KnobBehavior", "Vertical");
    }

    void renderTopBar (PluginAudioProcessorEditor& editor, const juce::File& folder)
    {
        write (editor, folder.getChildFile ("top-bar.png"), { 0, 0, editor.getWidth(), juce::roundToInt (0.1197f * (float) editor.getHeight()) });
    }

    juce::Component* childNamed (juce::Component& parent, const juce::String& name)
    {
        for (auto* child : parent.getChildren())
            if (child->getName() == name)
                return child;

        return nullptr;
    }

    /** The front panel's value pop-up as the hover display shows it, beside `controlName`. */
    void showPopupAt (PluginAudioProcessor& processor, PanelEditor& panel, const juce::String& controlName)
    {
        const auto id = processor.getParameterIDFromName (controlName);
        panel.getPopup().setText (processor.parametersManager.getParameterText (id), id);
        panel.getPopup().showAt (childNamed (panel, controlName), id);
    }

    /** The front panel under the editor's top-bar controls, at the editor's design size and
        at half of it: the pop-up right of a knob in the left half, left of one in the right
        half, then open for typing. */
    void renderFrontPanel (PluginAudioProcessor& processor, PluginAudioProcessorEditor& editor, const juce::File& folder)
    {
        editor.findButton ("showEditor_k")->setToggleState (true, juce::sendNotificationSync);
        const auto designBounds = editor.getBounds();
        auto& panel = *editor.frontPanel;

        for (const auto& [divisor, suffix] : { std::pair<int, const char*> { 1, "" }, std::pair<int, const char*> { 2, "-half" } })
        {
            editor.setSize (designBounds.getWidth() / divisor, designBounds.getHeight() / divisor);
            showPopupAt (processor, panel, "p_LFO1_Rate");
            write (editor, folder.getChildFile (juce::String ("FrontPanel-popup-right") + suffix + ".png"), panel.getBounds());
            showPopupAt (processor, panel, "p_Filter_Cutoff");
            write (editor, folder.getChildFile (juce::String ("FrontPanel-popup-left") + suffix + ".png"), panel.getBounds());
        }

        panel.openTypedEntry (childNamed (panel, "p_Filter_Resonance"));
        write (editor, folder.getChildFile ("FrontPanel-popup-typing-half.png"), panel.getBounds());
        panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        editor.setBounds (designBounds);
    }

    /** The overlay a new user meets first: no instrument answered. Nothing was asked of
        it here, so the overlay is called up directly. */
    void renderNoConnectionOverlay (PluginAudioProcessorEditorContainer& shell, PluginAudioProcessorEditor& editor, const juce::File& folder)
    {
        editor.getStartupConversation().onNoConnection();
        write (shell, folder.getChildFile ("overlay-no-connection.png"));
        editor.getNoConnectionWindow()->setVisible (false);
    }

    /** The share form over the librarian page, then with its upload progress over it. */
    void renderShareOverlay (PluginAudioProcessorEditorContainer& shell, PluginAudioProcessorEditor& editor, const juce::File& folder)
    {
        editor.findButton ("showLibrarian_k")->setToggleState (true, juce::sendNotificationSync);
        auto& share = editor.librarianPage->panelShare;
        share.showFor ({});
        write (shell, folder.getChildFile ("overlay-share.png"));

        share.progress.begin();
        share.progress.setProgress (2.0 / 3.0);
        write (shell, folder.getChildFile ("overlay-share-progress.png"));
        share.progress.setVisible (false);
        share.setVisible (false);
    }

    /** The factory folder searched, as the field filters the preset table at every keystroke. */
    void renderLibrarySearch (PluginAudioProcessorEditorContainer& shell, PluginAudioProcessorEditor& editor, const juce::File& folder)
    {
        auto& page = *editor.librarianPage;
        editor.findButton ("showLibrarian_k")->setToggleState (true, juce::sendNotificationSync);
        page.searchField.setText ("bass", false);
        page.updateSearch();
        write (shell, folder.getChildFile ("Librarian-search.png"));
        page.searchField.setText ({}, false);
        page.updateSearch();
    }

    /** The librarian with a seeded bank of 256 slots (some modified, one loaded), then the
        overlay of a bank read under way, as GET shows it. */
    void renderSeededBank (PluginAudioProcessorEditorContainer& shell, PluginAudioProcessorEditor& editor, const juce::File& folder)
    {
        auto& page = *editor.librarianPage;
        auto& bank = *page.hardwareBank;

        for (int slot = 0; slot < HardwareBank::numSlots; ++slot)
        {
            SysexReader preset;
            preset.setPresetName (slot % 7 == 3 ? juce::String() : "Seeded Slot " + juce::String (slot));
            preset.writePresetToFile (bank.slotFile (slot));
        }

        bank.slotModified[2] = bank.slotModified[5] = true;
        page.setCurrentFile (bank.slotFile (1));
        bank.reloadFolder();
        editor.findButton ("showLibrarian_k")->setToggleState (true, juce::sendNotificationSync);
        bank.bankStatus_l.setVisible (false);
        write (shell, folder.getChildFile ("Librarian-seeded-bank.png"));

        page.hardwareConnected = true;
        page.timerCallback (BankTransfers::askTimer);
        for (int tick = 0; tick < 4; ++tick)
            page.timerCallback (BankTransfers::readTimer);
        page.progressWindow->progress = 0.62;
        // The bar takes a new value only on its own timer.
        deliverPostedMessages();
        write (shell, folder.getChildFile ("overlay-bank-read.png"));
        page.transfers.cancelled();
        page.handleCommandMessage (BankTransfers::transferEnded);
    }

    /** The standalone program's window, then the same window giving way to a plug-in editor
        (the box it then shows is a desktop window of its own and is not drawn here). */
    void renderStandalone (const juce::File& folder)
    {
        Quillatern52EditorApplication::MainWindow window (nullptr, false);
        write (window, folder.getChildFile ("Standalone.png"));

        window.getEditor().setUiActive (false);
        write (window, folder.getChildFile ("Standalone-give-way.png"));
    }
}

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: qln52_editor_snapshots <output folder>\n";
        return 2;
    }

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    folder.createDirectory();

    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("qln52-snapshots", "");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    unsetenv ("XDG_CONFIG_HOME");

    {
        juce::ScopedJuceInitialiser_GUI gui;
        PluginAudioProcessor processor;
        storeSetupSettings (*processor.settingsFile);
        std::unique_ptr<juce::AudioProcessorEditor> shell (processor.createEditor());
        auto& container = dynamic_cast<PluginAudioProcessorEditorContainer&> (*shell);
        auto& editor = *processor.editor;

        // The instrument is not asked anything here: the opening conversation stays quiet.
        editor.getStartupConversation().stop();
        loadFactoryPreset (processor, editor);
        renderPages (container, editor, folder);
        renderMappingGrid (editor, folder);
        renderTopBar (editor, folder);
        renderFrontPanel (processor, editor, folder);
        renderNoConnectionOverlay (container, editor, folder);

        editor.warnAboutSync();
        write (container, folder.getChildFile ("overlay-sync-warning.png"));
        editor.getWarningWindow()->setVisible (false);

        editor.librarianPage->progressWindow->setVisible (true);
        editor.librarianPage->progressWindow->progress = 0.4;
        deliverPostedMessages();
        write (container, folder.getChildFile ("overlay-progress.png"));
        editor.librarianPage->progressWindow->setVisible (false);

        renderLibrarySearch (container, editor, folder);
        renderShareOverlay (container, editor, folder);
        renderSeededBank (container, editor, folder);

        editor.setUiActive (false);
        write (container, folder.getChildFile ("overlay-already-running.png"));

        renderStandalone (folder);
    }

    home.deleteRecursively();
    return 0;
}
