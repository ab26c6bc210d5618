#pragma once

#include <juce_core/juce_core.h>
#include <cstdlib>

/** Points HOME at a fresh empty folder for the lifetime of the object, so every test that
    builds a processor starts from a first start with no data folder. */
class TemporaryHome
{
public:
    TemporaryHome()
        : previous (std::getenv ("HOME") != nullptr ? std::getenv ("HOME") : ""),
          folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("qln52-home", "", false))
    {
        folder.createDirectory();
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryHome()
    {
        setenv ("HOME", previous.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    const juce::File& getFolder() const noexcept  { return folder; }

    /** Gives the whole test process a private HOME and no XDG overrides. */
    static void isolateProcess()
    {
        unsetenv ("XDG_CONFIG_HOME");
        auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                        .getNonexistentChildFile ("qln52-tests", "", false);
        home.createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    }

private:
    juce::String previous;
    juce::File folder;
};
