#pragma once

/** Times the program's own file chooser opening a folder of 100,000 entries: the longest
    message-thread task from the folder being asked for until its listing is shown, against a
    16 ms frame; and the longest while it closes with them shown. The chooser is a window on
    the desktop: on a bare virtual display the window manager's atoms must be there before
    the framework first connects (WindowManagerAtoms). */
void printChooserListingCost();
