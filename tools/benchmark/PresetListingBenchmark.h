#pragma once

/** Times the preset table on a folder of 10,000 presets: its listing and its search against
    a bare std::filesystem walk that reads the same names and categories, the longest the
    message thread is held up meanwhile against a 16 ms frame, and the heap each listed
    preset keeps against the 756 bytes of its file. */
void printPresetTableListingCosts();
