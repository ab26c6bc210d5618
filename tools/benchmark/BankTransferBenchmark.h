#pragma once

/** Times a whole bank sent to the instrument (a restore) and received from it (GET, until
    the 256 slot files are listed) through a route paced at the MIDI cable's rate, against
    the wire time of its bytes, and the message thread's longest stall meanwhile. */
void printBankTransferCosts();
