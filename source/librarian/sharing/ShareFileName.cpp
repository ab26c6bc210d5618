/*
 * Builds upload names from a cleaned stem, a random number and the preset's own extension.
 */
#include "ShareFileName.h"

juce::String ShareFileName::stemOf (const juce::File& preset)
{
    const auto spaced = preset.getFileNameWithoutExtension().replaceCharacter (' ', '_').replaceCharacter ('.', '_');
    auto stem = spaced.retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789")
                      .substring (0, maximumStemLength);

    // "808 Kick" becomes "Quillatern_52808_Kick". The prefix comes after the cut, so a stem can
    // reach 141 characters; an empty one stays empty.
    if (juce::CharacterFunctions::isDigit (stem[0]))
        stem = "Quillatern_52" + stem;

    return stem;
}

juce::String ShareFileName::make (const juce::File& preset, int number)
{
    return stemOf (preset) + "_" + juce::String (number) + preset.getFileExtension();
}

int ShareFileName::numberBound (int secondsField)
{
    return 16384 - juce::jlimit (0, 59, secondsField);
}

int ShareFileName::drawNumber (juce::Random& random)
{
    return random.nextInt (numberBound (juce::Time::getCurrentTime().getSeconds()));
}
