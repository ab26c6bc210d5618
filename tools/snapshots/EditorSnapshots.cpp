// Renders the whole editor, each page folded and unfolded, the Mapping page's whole CC
// grid, the top bar with a library preset in the selectors, each overlay, and the
// standalone program's window, to PNG files for people to look at. Usage: qln52_editor_snapshots <output folder>
// It runs with a private, temporary HOME so it never touches the user's own data folder.
#include <iostream>
#include "PluginAudioProcessorEditorContainer.h"
#include "PluginEditor.h"
#include "MappingMap.h"
#include "PluginProcessor.h"
#include "Quillatern52EditorApplication.h"

namespace
{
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

    void renderPages (PluginAudioProcessorEditorContainer& shell, PluginAudioProcessorEditor& editor, const juce::File& folder)
    {
        const char* const pages[] = { "showEditor_k", "showSequencer_k", "showSetup_k", "showMapping_k", "showLibrarian_k" };

        for (auto* page : pages)
        {
            editor.findButton (page)->setToggleState (true, juce::sendNotificationSync);
            showStoredSettings (editor, page);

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
        renderMappingGrid (editor, folder);
        renderTopBar (processor, editor, folder);

        editor.warnAboutSync();
        write (container, folder.getChildFile ("overlay-sync-warning.png"));
        editor.getWarningWindow()->setVisible (false);

        editor.librarianPage->progressWindow->setVisible (true);
        editor.librarianPage->progressWindow->progress = 0.4;
        write (container, folder.getChildFile ("overlay-progress.png"));
        editor.librarianPage->progressWindow->setVisible (false);

        editor.setUiActive (false);
        write (container, folder.getChildFile ("overlay-already-running.png"));

        renderStandalone (folder);
    }

    home.deleteRecursively();
    return 0;
}
