// Renders the whole editor with a factory preset loaded: each page folded and unfolded, the
// top bar, the front panel at its design and half size with the value pop-up on either side
// and open for typing, each overlay (the no-connection one first, as a new user meets it),
// and the standalone program's window, to PNG files for people to look at.
// Usage: qln52_editor_snapshots <output folder>
// It runs with a private, temporary HOME so it never touches the user's own data folder.
#include <iostream>
#include "PluginAudioProcessorEditorContainer.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "Quillatern52EditorApplication.h"

namespace juce { bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); }

namespace
{
    /** Runs the message loop for a while: the LEDs and labels of the pages follow their
        values through asynchronous callbacks. (Modal loops are off, so the framework's own
        loop runner is not built.) */
    void runMessagesFor (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

        while (juce::Time::getMillisecondCounter() < end)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
    }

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
        runMessagesFor (300);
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
        auto* control = childNamed (panel, controlName);
        const auto id = processor.getParameterIDFromName (controlName);
        panel.getPopup().setText (processor.parametersManager.getParameterText (id), id);
        panel.getPopup().showAt (control, id);
    }

    /** The front panel alone, at its design size and at half of it: the pop-up right of a
        knob in the left half, left of one in the right half, then open for typing. */
    void renderFrontPanel (PluginAudioProcessor& processor, PluginAudioProcessorEditor& editor, const juce::File& folder)
    {
        editor.findButton ("showEditor_k")->setToggleState (true, juce::sendNotificationSync);
        auto& panel = *editor.frontPanel;

        for (const auto& [width, suffix] : { std::pair<int, const char*> { PanelEditor::designWidth, "" },
                                            std::pair<int, const char*> { PanelEditor::designWidth / 2, "-half" } })
        {
            panel.setSize (width, width * PanelEditor::designHeight / PanelEditor::designWidth);
            showPopupAt (processor, panel, "p_LFO1_Rate");
            write (panel, folder.getChildFile (juce::String ("FrontPanel-popup-right") + suffix + ".png"));
            showPopupAt (processor, panel, "p_Filter_Cutoff");
            write (panel, folder.getChildFile (juce::String ("FrontPanel-popup-left") + suffix + ".png"));
        }

        panel.openTypedEntry (childNamed (panel, "p_Filter_Resonance"));

        write (panel, folder.getChildFile ("FrontPanel-popup-typing-half.png"));
        panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        panel.getPopup().setVisible (false);
        editor.resized();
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

        // The instrument is not asked anything here: the opening conversation stays quiet,
        // and the no-connection overlay is shown when it is rendered.
        editor.getStartupConversation().stop();
        loadFactoryPreset (processor, editor);
        renderPages (container, editor, folder);
        renderTopBar (editor, folder);
        renderFrontPanel (processor, editor, folder);

        editor.getStartupConversation().onNoConnection();
        write (container, folder.getChildFile ("overlay-no-connection.png"));
        editor.getNoConnectionWindow()->setVisible (false);

        editor.warnAboutSync();
        write (container, folder.getChildFile ("overlay-sync-warning.png"));
        editor.getWarningWindow()->setVisible (false);

        editor.librarianPage->progressWindow->setVisible (true);
        editor.librarianPage->progressWindow->progress = 0.4;
        write (container, folder.getChildFile ("overlay-progress.png"));
        editor.librarianPage->progressWindow->setVisible (false);

        renderShareOverlay (container, editor, folder);

        editor.setUiActive (false);
        write (container, folder.getChildFile ("overlay-already-running.png"));

        renderStandalone (folder);
    }

    home.deleteRecursively();
    return 0;
}
