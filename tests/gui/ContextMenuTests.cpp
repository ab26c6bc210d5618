/*
 * Checks that a context menu stays open when its window receives a configure notice, wherever the
 * menu was placed. A real window is shown, a menu is opened on a cell in it, the notice is sent,
 * and the menu must still be modal with nothing chosen. Dismissing it then has to report through
 * the same callback.
 */
#include <gtest/gtest.h>
#include "ContextMenu.h"
#include "MessagePump.h"
#include "WindowManagerNotices.h"

namespace
{
    // An open popup menu is the modal component and bears the name "menu"; the name tells it from
    // other modal windows.
    bool aMenuIsOpen()
    {
        auto* modal = juce::Component::getCurrentlyModalComponent();
        return modal != nullptr && modal->getName() == "menu";
    }

    /** A window with the system's title bar, as the standalone program has, and a cell in it. */
    struct TitledWindow
    {
        TitledWindow()
        {
            content.setSize (600, 400);
            cell.setBounds (100, 100, 200, 24);
            content.addAndMakeVisible (cell);
            window.setUsingNativeTitleBar (true);
            window.setContentNonOwned (&content, true);
            window.setVisible (true);
        }

        // The window only borrows its content, so it lets go of it before either is destroyed.
        ~TitledWindow()  { window.clearContentComponent(); }

        juce::Component content, cell;
        juce::DocumentWindow window { "Menus", juce::Colours::black, juce::DocumentWindow::closeButton };
    };
}

TEST (ContextMenu, StaysOpenWhenTheWindowManagerTellsTheClickedWindowItWasConfigured)
{
    struct Case { const char* placement; std::function<juce::PopupMenu::Options (juce::Component& cell)> options; };
    const Case cases[] {
        // The folder pane's: at a row's rectangle, beside the pointer.
        { "beside the row", [] (juce::Component& cell) { return juce::PopupMenu::Options().withTargetScreenArea (cell.getScreenBounds()); } },
        // The tables': at the clicked cell, the pointer over it.
        { "at the cell", [] (juce::Component& cell) { return juce::PopupMenu::Options().withTargetComponent (&cell); } },
        // The empty areas': at the pointer.
        { "at the pointer", [] (juce::Component&) { return juce::PopupMenu::Options(); } },
    };

    for (const auto& c : cases)
    {
        TitledWindow shown;
        ASSERT_TRUE (pumpMessagesUntil ([&] { return shown.cell.isShowing(); }) >= 0);

        juce::PopupMenu menu;
        menu.addItem (1, "Rename");
        // Starts at -1 because 0 is the answer of a dismissed menu and 1 is the item.
        int chosen = -1;
        ContextMenu::show (menu, shown.cell, c.options (shown.cell), [&] (int item) { chosen = item; });
        ASSERT_TRUE (aMenuIsOpen()) << c.placement;

        WindowManagerNotices::sendConfigured (*shown.window.getPeer());
        // Leaves time for a menu that reacts late to close, which a check made at once would miss.
        pumpMessagesFor (300);
        EXPECT_TRUE (aMenuIsOpen()) << c.placement;
        EXPECT_EQ (chosen, -1) << c.placement;

        juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_GE (pumpMessagesUntil ([&] { return chosen == 0; }), 0) << c.placement;
    }
}
