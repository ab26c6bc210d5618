#pragma once

#include "TemporaryFolder.h"

/** Points HOME at a fresh empty folder for the lifetime of the object, so every test that
    builds a processor starts from a first start with no data folder. */
class TemporaryHome
{
public:
    const juce::File& getFolder() const noexcept  { return home.getFolder(); }

private:
    TemporaryFolder home { "qln52-home-", "HOME" };
};

/** The whole test process's private HOME and runtime folder, with no XDG overrides, so that
    nothing a test makes lands in the real user's folders, and nothing is left behind. */
class IsolatedTestProcess
{
public:
    IsolatedTestProcess()
    {
        unsetenv ("XDG_CONFIG_HOME");
        const auto runtime = home.getFolder().getChildFile ("runtime");
        runtime.createDirectory();
        ::chmod (runtime.getFullPathName().toRawUTF8(), S_IRWXU);
        setenv ("XDG_RUNTIME_DIR", runtime.getFullPathName().toRawUTF8(), 1);
    }

private:
    TemporaryFolder home { "qln52-tests-", "HOME" };
};
