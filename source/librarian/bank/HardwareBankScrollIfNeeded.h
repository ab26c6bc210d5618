#pragma once

#include "HardwareBank.h"

/** Scrolls the bank table while something is dragged near its top or bottom edge, so rows
    out of sight can be reached in one drag. It scrolls one row a tick and quickens the
    longer it scrolls: every 200 ms at first, every 100 ms after 7 steps, every 50 ms after 14. */
class HardwareBank::ScrollIfNeeded : public juce::Timer
{
public:
    explicit ScrollIfNeeded (HardwareBank& bank);

    /** From the moment a drag enters the table; the step count starts again from 0. */
    void start();
    /** When the drag leaves the table or is dropped. */
    void stop();

    void timerCallback() override;

    int stepCount = 0;

private:
    HardwareBank& bank;
};
