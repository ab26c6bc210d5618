/*
 * Gives a range of sequence steps random notes, velocity, modulation and flags, clamping the range
 * first and then changing each step in place.
 */
#include "SequenceRandomizer.h"

namespace
{
    /** The sum is taken signed before it is limited: a note of 5 moved down 12 is 0, not 65529. */
    juce::uint16 movedNote (juce::uint16 note, juce::Random& random)
    {
        // The cast drops the fraction towards zero, so a draw of 0.99 gives 11.76 and moves by 11,
        // and no shift comes up about twice as often as any other.
        const auto shift = (int) (random.nextFloat() * 24.0f - 12.0f);
        return (juce::uint16) juce::jlimit (0, 127, (int) note + shift);
    }
}

void SequenceRandomizer::randomizeStep (SysexReader::CArpeg& sequence, int index, juce::Random& random)
{
    auto& step = sequence.steps[index];
    step.note = movedNote (step.note, random);
    step.note2 = movedNote (step.note2, random);
    step.vel = (juce::uint16) random.nextInt (128);
    step.mod = (juce::uint16) random.nextInt (128);
    step.rest = random.nextBool() ? 1 : 0;
    step.tie = random.nextBool() ? 1 : 0;
    sequence.SetRatchetBit ((unsigned short) index, random.nextBool());
}

void SequenceRandomizer::randomize (SysexReader::CArpeg& sequence, int first, int last)
{
    // A range wholly past the end still changes the last step; first above last changes nothing.
    first = juce::jlimit (0, SysexReader::numSteps - 1, first);
    last = juce::jlimit (0, SysexReader::numSteps - 1, last);

    for (int index = first; index <= last; ++index)
    {
        juce::Random random;
        randomizeStep (sequence, index, random);
    }
}
