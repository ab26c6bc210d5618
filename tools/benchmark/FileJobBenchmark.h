#pragma once

/** Times the librarian's bulk file work at 2,000 presets: files dropped from outside on the
    folder pane and on the preset table, presets copied (Ctrl held) and moved between folders,
    and presets moved to the trash. For each, the longest message-thread task from the drop
    (or the delete key) until the job has ended and the table shows the result, against a
    16 ms frame, and how long the job took. */
void printLibrarianFileJobCosts();
