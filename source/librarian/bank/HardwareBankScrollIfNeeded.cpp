/*
 * Each timer tick compares the row under the drag with the first and last rows in view and scrolls
 * when it is close to either.
 */
#include "HardwareBankScrollIfNeeded.h"

HardwareBank::ScrollIfNeeded::ScrollIfNeeded (HardwareBank& owner)
    : bank (owner)
{
}

void HardwareBank::ScrollIfNeeded::start()
{
    stepCount = 0;
    startTimer (200);
}

void HardwareBank::ScrollIfNeeded::stop()
{
    stopTimer();
    stepCount = 0;
}

void HardwareBank::ScrollIfNeeded::timerCallback()
{
    // Only ticks near an edge are counted, so a pause mid-table keeps the pace reached.
    if (stepCount == 7)
        startTimer (100);
    else if (stepCount == 14)
        startTimer (50);

    auto& bankTable = bank.table;
    const int top = bankTable.getRowContainingPosition (0, 0);
    // This is -1 when the rows end above the lower edge, and then the bottom branch matches no
    // row.
    const int bottom = bankTable.getRowContainingPosition (0, bankTable.getHeight());
    const int mouse = bankTable.getRowContainingPosition (0, bank.dragPosition.y);

    // Over the empty space below the last row every row is in sight already.
    if (mouse < 0)
        return;

    if (mouse == top || mouse == top + 1)
    {
        ++stepCount;
        bankTable.scrollToEnsureRowIsOnscreen (juce::jmax (0, mouse - 1));
    }
    else if (mouse == bottom || mouse == bottom - 1)
    {
        ++stepCount;
        // With 256 rows, a mouse on row 255 asks for 255, not 256.
        bankTable.scrollToEnsureRowIsOnscreen (juce::jmin (bankTable.getNumRows() - 1, mouse + 1));
    }
}
