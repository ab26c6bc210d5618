/*
 * Gives a pipe name its full path inside one folder that is created on demand and restricted to
 * its owner.
 */
#include "PrivatePipes.h"
#include "DataFolder.h"
#include <sys/stat.h>

juce::File PrivatePipes::folder()
{
    const auto runtime = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});
    const auto base = runtime.isNotEmpty() && juce::File (runtime).isDirectory() ? juce::File (runtime) : DataFolder::get();
    const auto pipes = base.getChildFile ("Quillatern 52 pipes");

    // The mode is set on each call, so a folder left from an earlier run is narrowed to its owner
    // too.
    pipes.createDirectory();
    ::chmod (pipes.getFullPathName().toRawUTF8(), S_IRWXU);
    return pipes;
}

juce::String PrivatePipes::pathFor (const juce::String& pipeName)
{
    return folder().getChildFile (juce::File::createLegalFileName (pipeName)).getFullPathName();
}
