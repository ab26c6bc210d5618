#include <gtest/gtest.h>
#include "FrameworkXEvents.h"
#include "KeyboardInput.h"
#include "OpenEditor.h"
#include "OtherProgramWindow.h"
#include "PanelLibrarian.h"
#include "PointerInput.h"

namespace
{
    /** The editor in a host's window, as a plug-in host on Linux shows it: its window is a child
        of the host's, and the host takes the server's input focus at each click into it. */
    struct HostedEditor
    {
        HostedEditor()
        {
            editor = &opened.open();
            opened.shell->addToDesktop (0, host.getHandle());
            opened.shell->setVisible (true);
        }

        juce::ComponentPeer& window() const   { return *opened.shell->getPeer(); }

        /** The host's own window takes the focus, and the editor hears of it. */
        void hostTakesTheFocus()
        {
            ASSERT_TRUE (host.takeTheInputFocus());
            ASSERT_TRUE (FrameworkXEvents::handleAllSent (window()));
            ASSERT_EQ (juce::Component::getCurrentlyFocusedComponent(), nullptr);
        }

        /** The host hands the focus back to the editor's window, and the editor hears of it. */
        void hostHandsTheFocusBack()
        {
            ASSERT_TRUE (host.giveTheInputFocusTo (window().getNativeHandle()));
            ASSERT_TRUE (FrameworkXEvents::handleAllSent (window()));
        }

        OtherProgramWindow host;
        OpenEditor opened;
        PluginAudioProcessorEditor* editor = nullptr;
    };
}

TEST (EditorInAHostWindow, EachControlAClickGivesTheKeysKeepsThemWhenTheHostHandsTheFocusBack)
{
    HostedEditor t;
    ASSERT_NE (t.opened.shell->getPeer(), nullptr) << "needs a display (run under xvfb-run)";
    ASSERT_NO_FATAL_FAILURE (t.hostHandsTheFocusBack());

    auto& pageButton = *t.editor->findButton ("showLibrarian_k");
    auto& page = *t.editor->librarianPage;
    PointerInput::click (pageButton);
    ASSERT_TRUE (t.opened.runUntil ([&] { return page.searchField.isShowing(); }));
    ASSERT_TRUE (pageButton.hasKeyboardFocus (false));

    // Each click finds the keys with the control clicked before: the page button, the field,
    // the field's clear button.
    struct Round { juce::Component& clicked; const char* typed; const char* fieldText; };
    const Round rounds[] = { { page.searchField, "x", "x" }, { page.clearSearch_k, "", "" }, { page.searchField, "yz", "yz" } };

    for (const auto& round : rounds)
    {
        SCOPED_TRACE (round.clicked.getName());
        ASSERT_NO_FATAL_FAILURE (t.hostTakesTheFocus());
        PointerInput::click (round.clicked);
        ASSERT_NO_FATAL_FAILURE (t.hostHandsTheFocusBack());

        EXPECT_TRUE (round.clicked.hasKeyboardFocus (false)) << "the control clicked keeps the keys";
        KeyboardInput::type (round.typed);
        EXPECT_EQ (page.searchField.getText(), round.fieldText);
    }

    KeyboardInput::press (juce::KeyPress (juce::KeyPress::tabKey));
    EXPECT_FALSE (page.searchField.hasKeyboardFocus (false)) << "Tab moves the keys on";
    KeyboardInput::press (juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_TRUE (page.searchField.hasKeyboardFocus (false)) << "and Shift-Tab back";
}
