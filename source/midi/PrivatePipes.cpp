#include "PrivatePipes.h"
#include "DataFolder.h"
#include "PrivatePipeFolder.h"
#include <sys/stat.h>

juce::File PrivatePipes::folder()
{
    const auto runtime = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});
    const bool runtimeIsPrivate = juce::File::isAbsolutePath (runtime) && PrivatePipeFolder::isPrivate (juce::File (runtime));
    const auto pipes = (runtimeIsPrivate ? juce::File (runtime) : DataFolder::get()).getChildFile ("Quillatern 52 pipes");

    pipes.createDirectory();
    ::chmod (pipes.getFullPathName().toRawUTF8(), S_IRWXU);

    // A folder someone else owns, or opened to others, is never used for a pipe.
    return PrivatePipeFolder::isPrivate (pipes) ? pipes : juce::File();
}

juce::String PrivatePipes::pathFor (const juce::String& pipeName)
{
    const auto pipes = folder();
    return pipes == juce::File() ? juce::String() : pipes.getChildFile (juce::File::createLegalFileName (pipeName)).getFullPathName();
}
