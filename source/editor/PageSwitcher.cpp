/*
 * Turns a page button's name into the page shown below the front panel. The page methods draw on
 * the same steps: make one lower page visible, ask the processor for data, store the page's name
 * and unfold the window through a callback. Setup and Mapping are filled later: the request goes
 * out first, and when the delay given to onSettingsRefreshDue is over, refreshShownSettingsPage
 * reads the stored settings.
 */
#include "PageSwitcher.h"
#include "EditorLook.h"
#include "PanelEditor.h"
#include "PanelExtended.h"
#include "PanelLibrarian.h"
#include "PanelMapping.h"
#include "PanelSequencer.h"
#include "PanelSetup.h"
#include "PluginProcessor.h"

PageSwitcher::PageSwitcher (PluginAudioProcessor& processorToUse, const Pages& pagesToShow, EditorLook& lookToUse)
    : processor (processorToUse), pages (pagesToShow), look (lookToUse)
{
}

void PageSwitcher::showPage (const juce::String& name)
{
    // Kept for refreshShownSettingsPage, so a refresh that falls due after another page was chosen
    // leaves the hidden page alone.
    shownPage = name;

    if (name == "showEditor_k")             showEditorPage();
    else if (name == "showSequencer_k")     showSequencerPage();
    else if (name == "showSetup_k")         showSetupPage();
    else if (name == "showMapping_k")       showMappingPage();
    else if (name == "showLibrarian_k")     showLibrarianPage();
}

void PageSwitcher::refreshShownSettingsPage()
{
    if (shownPage == "showSetup_k")
        pages.setup.recallSettingsFromPrefs();

    if (shownPage == "showMapping_k")
        pages.mapping.recallSettingsFromPrefs();
}

//==============================================================================
void PageSwitcher::showEditorPage()
{
    showLowerPage (pages.extended);
    processor.editorNeedsRefresh = true;
    storeCurrentPanel ("Editor");
}

void PageSwitcher::showSequencerPage()
{
    styleOnce (pages.sequencer, pages.sequencer.styleApplied);
    showLowerPage (pages.sequencer);
    processor.editorNeedsRefresh = true;
    pages.sequencer.updateSequencer();
    storeCurrentPanel ("Sequencer");
    unfold();
}

void PageSwitcher::showSetupPage()
{
    styleOnce (pages.setup, pages.setup.styleApplied);
    showLowerPage (pages.setup);
    processor.requestGlobal();
    refreshSettingsAfter (1);
    storeCurrentPanel ("Setup");
    unfold();
}

void PageSwitcher::showMappingPage()
{
    processor.requestGlobal();
    processor.requestMapping();

    // The flag lives in the page, as styleApplied does, so the combo boxes get their look once
    // however often the page is shown.
    if (! pages.mapping.comboboxesLookSet)
    {
        pages.mapping.setComboboxesLook();
        pages.mapping.comboboxesLookSet = true;
    }

    showLowerPage (pages.mapping);
    refreshSettingsAfter (10);
    storeCurrentPanel ("Mapping");
    unfold();
}

void PageSwitcher::showLibrarianPage()
{
    showLowerPage (pages.librarian);
    // showLowerPage has just hidden the extended page. It is shown again beneath the librarian,
    // which then goes to the front without taking the keyboard focus.
    pages.extended.setVisible (true);
    pages.librarian.toFront (false);
    pages.librarian.display();
    storeCurrentPanel ("Librarian");
    unfold();
}

//==============================================================================
void PageSwitcher::showLowerPage (juce::Component& page)
{
    // The comparison is by address, so showing one page hides the other four.
    for (juce::Component* lower : { (juce::Component*) &pages.extended, (juce::Component*) &pages.sequencer,
                                    (juce::Component*) &pages.setup, (juce::Component*) &pages.mapping,
                                    (juce::Component*) &pages.librarian })
        lower->setVisible (lower == &page);

    pages.frontPanel.setVisible (true);
}

void PageSwitcher::styleOnce (juce::Component& page, bool& styled)
{
    if (styled)
        return;

    look.setOverallStyle (&page);
    styled = true;
}

void PageSwitcher::storeCurrentPanel (const char* panel)
{
    processor.settingsFile->setValue ("currentPanel", panel);
    processor.settingsFile->saveIfNeeded();
}

void PageSwitcher::unfold()
{
    if (onUnfold != nullptr)
        onUnfold();
}

void PageSwitcher::refreshSettingsAfter (int milliseconds)
{
    if (onSettingsRefreshDue != nullptr)
        onSettingsRefreshDue (milliseconds);
}
