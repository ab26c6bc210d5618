#pragma once

/** Times the keys typed into each field of the sharing form while it holds one word at the
    field's length limit (the worst a field must take), and, for the message, words of nine
    letters of the same length: the longest message-thread task from the key until the
    field has been drawn again, against a 16 ms frame. The form lies in a window on the
    desktop, so each key's drawing is timed too. */
void printShareFormCosts();
