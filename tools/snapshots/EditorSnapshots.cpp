// Renders the whole editor, each page folded and unfolded, the top bar with a library preset
// in the selectors, each overlay, and the standalone program's window, to PNG files
// for people to look at. Usage: qln52_editor_snapshots <output folder>
// It runs with a private, temporary HOME so it never touches the user's own data folder.
#include <iostream>
#include "PluginAudioProcessorEditorContainer.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "HardwareBank.h"
#include "PanelLibrarian.h"
#include "Quillatern52EditorApplication.h"

namespace
{
    void write (juce::Component& component, const juce::File& file, juce::Rectangle<int> area = {})
    {
        const auto image = component.createComponentSnapshot (area.isEmpty() ? component.getLocalBounds() : area);
        juce::FileOutputStream out (file);

        if (out.openedOk())
        {
            out.setPosition (0);
            out.truncate();
            juce::PNGImageFormat().writeImageToStream (image, out);
        }

        std::cout << file.getFullPathName() << "\n";
    }

    void renderPages (PluginAudioProcessorEditorContainer& shell, PluginAudioProcessorEditor& editor, const juce::File& folder)
    {
        const char* const pages[] = { "showEditor_k", "showSequencer_k", "showSetup_k", "showMapping_k", "showLibrarian_k" };

        for (auto* page : pages)
        {
            editor.findButton (page)->setToggleState (true, juce::sendNotificationSync);

            for (bool folded : { false, true })
            {
                shell.fold (folded);
                const auto name = juce::String (page).fromFirstOccurrenceOf ("show", false, false).upToFirstOccurrenceOf ("_k", false, false);
                write (shell, folder.getChildFile (name + (folded ? "-folded.png" : ".png")));
            }

            shell.fold (false);
        }
    }

    void renderTopBar (PluginAudioProcessor& processor, PluginAudioProcessorEditor& editor, const juce::File& folder)
    {
        const auto presets = processor.presetsLibraryFolder.findChildFiles (juce::File::findFiles, true, "*.syx");

        if (! presets.isEmpty())
            processor.loadPreset (presets.getFirst(), false);

        editor.updateCategoryAndPresetSelectorsV1();
        write (editor, folder.getChildFile ("top-bar.png"), { 0, 0, editor.getWidth(), juce::roundToInt (0.1197f * (float) editor.getHeight()) });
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

        bank.reloadFolder();
        bank.slotModified[2] = bank.slotModified[5] = true;
        page.currentFile = bank.slotFile (1);
        editor.findButton ("showLibrarian_k")->setToggleState (true, juce::sendNotificationSync);
        bank.bankStatus_l.setVisible (false);
        write (shell, folder.getChildFile ("Librarian-seeded-bank.png"));

        page.hardwareConnected = true;
        page.timerCallback (BankTransfers::askTimer);
        for (int tick = 0; tick < 4; ++tick)
            page.timerCallback (BankTransfers::readTimer);
        page.progressWindow->progress = 0.62;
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
        std::unique_ptr<juce::AudioProcessorEditor> shell (processor.createEditor());
        auto& container = dynamic_cast<PluginAudioProcessorEditorContainer&> (*shell);
        auto& editor = *processor.editor;

        renderPages (container, editor, folder);
        renderTopBar (processor, editor, folder);

        editor.warnAboutSync();
        write (container, folder.getChildFile ("overlay-sync-warning.png"));
        editor.getWarningWindow()->setVisible (false);

        editor.librarianPage->progressWindow->setVisible (true);
        editor.librarianPage->progressWindow->progress = 0.4;
        write (container, folder.getChildFile ("overlay-progress.png"));
        editor.librarianPage->progressWindow->setVisible (false);

        renderSeededBank (container, editor, folder);

        editor.setUiActive (false);
        write (container, folder.getChildFile ("overlay-already-running.png"));

        renderStandalone (folder);
    }

    home.deleteRecursively();
    return 0;
}
