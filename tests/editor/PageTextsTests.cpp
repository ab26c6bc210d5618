#include "DrawnGlyphs.h"
#include "MessagePump.h"
#include "OpenEditor.h"
#include "PanelLibrarian.h"
#include "PluginAudioProcessorEditorContainer.h"
#include "ProgressWindow.h"
#include "ShareProgress.h"
#include "TemporaryHome.h"

namespace
{
    /** The text a component stands for, as a report names it. */
    juce::String textOf (juce::Component& component)
    {
        if (auto* label = dynamic_cast<juce::Label*> (&component))
            return label->getText();

        if (auto* button = dynamic_cast<juce::Button*> (&component))
            return button->getButtonText();

        if (auto* box = dynamic_cast<juce::ComboBox*> (&component))
            return box->getSelectedId() != 0 ? box->getText() : box->getTextWhenNothingSelected();

        if (auto* header = dynamic_cast<juce::TableHeaderComponent*> (&component))
        {
            juce::StringArray names;

            for (int i = 0; i < header->getNumColumns (true); ++i)
                names.add (header->getColumnName (header->getColumnIdOfIndex (i, true)));

            return names.joinIntoString (" | ");
        }

        if (dynamic_cast<ShareProgress*> (&component) != nullptr)
            return ShareProgress::title;

        return {};
    }

    /** Where a component's text must fit: a chooser's text stays clear of its arrow. */
    juce::Rectangle<int> boxOf (juce::Component& component)
    {
        if (auto* box = dynamic_cast<juce::ComboBox*> (&component); box != nullptr && box->getNumChildComponents() > 0)
            return box->getChildComponent (0)->getBounds();

        return component.getLocalBounds();
    }

    /** Every text drawn cut in the component or the visible ones under it. */
    void collectCutTexts (juce::Component& component, juce::StringArray& cut)
    {
        if (! component.isVisible() || component.getWidth() <= 0 || component.getHeight() <= 0)
            return;

        const auto scale = juce::Component::getApproximateScaleFactorForComponent (&component);
        const auto glyphs = DrawnGlyphs::of (component, scale);
        const auto text = textOf (component);
        const auto box = boxOf (component).toFloat() * scale;
        const auto cutGlyphs = std::count_if (glyphs.begin(), glyphs.end(), [box] (const auto& g) { return DrawnGlyphs::isCut (g, box); });

        if (cutGlyphs > 0 || DrawnGlyphs::endsInEllipsis (glyphs, text))
            cut.add (juce::String (typeid (component).name()) + " \"" + component.getName() + "\" "
                     + component.getBounds().toString() + ": \"" + text + "\", " + juce::String ((int) cutGlyphs)
                     + " of " + juce::String ((int) glyphs.size()) + " glyphs cut");

        for (auto* child : component.getChildren())
            collectCutTexts (*child, cut);
    }

    /** Something the editor shows, and how it is put away again. */
    struct Scene
    {
        const char* name;
        std::function<void (PluginAudioProcessorEditor&)> show, hide;
    };

    Scene page (const char* button)
    {
        return { button, [button] (auto& editor) { editor.findButton (button)->setToggleState (true, juce::sendNotificationSync); },
                 [] (auto&) {} };
    }

    /** Each page, then each overlay over the page it covers. */
    std::vector<Scene> everyScene()
    {
        return {
            page ("showEditor_k"), page ("showSequencer_k"), page ("showSetup_k"), page ("showMapping_k"), page ("showLibrarian_k"),
            { "the no-connection cover", [] (auto& editor) { editor.getStartupConversation().onNoConnection(); },
                                         [] (auto& editor) { editor.getNoConnectionWindow()->setVisible (false); } },
            { "the sync warning", [] (auto& editor) { editor.warnAboutSync(); },
                                  [] (auto& editor) { editor.getWarningWindow()->setVisible (false); } },
            { "the transfer progress", [] (auto& editor) { editor.librarianPage->progressWindow->setVisible (true); },
                                       [] (auto& editor) { editor.librarianPage->progressWindow->setVisible (false); } },
            { "the sharing form", [] (auto& editor) { editor.librarianPage->panelShare.showFor ({}); },
                                  [] (auto& editor) { editor.librarianPage->panelShare.setVisible (false); } },
            { "the sharing progress", [] (auto& editor) { editor.librarianPage->panelShare.showFor ({});
                                                          editor.librarianPage->panelShare.progress.begin(); },
                                      [] (auto& editor) { editor.librarianPage->panelShare.progress.setVisible (false);
                                                          editor.librarianPage->panelShare.setVisible (false); } },
            { "the other instance's cover", [] (auto& editor) { editor.setUiActive (false); },
                                            [] (auto& editor) { editor.setUiActive (true); } },
        };
    }
}

/** Every text the editor prints, as it draws it, lies whole inside its box: on each page and
    each overlay, at the design width and at a laptop's, where the computer has no MIDI
    system and where it has one without ports, so that the port choosers show each prompt. */
TEST_F (ProcessorTest, EveryTextOfEveryPageIsDrawnWholeAtBothWidths)
{
    for (const bool midiSystem : { false, true })
    {
        TemporaryHome caseHome;
        OpenEditor e (juce::StringArray {});
        e.built.route->midiSystem = midiSystem;
        auto& editor = e.open();
        editor.getStartupConversation().stop();
        auto& shell = dynamic_cast<PluginAudioProcessorEditorContainer&> (*e.shell);
        shell.setVisible (true);   // as the host's window shows it

        for (const int width : { PluginAudioProcessorEditorContainer::designWidth, 1040 })
        {
            shell.showAtWidth (width);   // as a drag of the window's border leaves it
            ASSERT_EQ (shell.getWidth(), width);

            for (const auto& scene : everyScene())
            {
                // A settings page is filled from the settings on a timer after it appears, and
                // every page shows its values through posted updates.
                scene.show (editor);
                ASSERT_TRUE (e.runUntil ([&editor] { return ! editor.isTimerRunning (PluginAudioProcessorEditor::pageRefreshTimer); }));
                deliverPostedMessages();
                juce::StringArray cut;
                collectCutTexts (shell, cut);
                EXPECT_TRUE (cut.isEmpty()) << scene.name << " at " << width << " wide, " << (midiSystem ? "with" : "without")
                                            << " a MIDI system:\n" << cut.joinIntoString ("\n");
                scene.hide (editor);
            }
        }
    }
}
