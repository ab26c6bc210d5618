#pragma once

/** Times, on the message thread and by the wall clock, what once waited there for the disk:
    closing the editor, making and destroying an instance while a settings write is owed, and
    marking a bank slot; each while another program holds the file's lock for a while, as it
    does while its own write waits for a slow disk, against a 16 ms frame. */
void printDiskWaitCosts();
