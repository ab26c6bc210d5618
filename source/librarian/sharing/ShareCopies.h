#pragma once

#include <functional>
#include <memory>
#include <juce_core/juce_core.h>

/** The copies of the presets one SEND uploads, under their upload names, in a folder of
    their own that only this user may enter. The folder goes with the object, whichever way
    the sharing ends, so no copy is left behind and nobody else can swap one in. */
class ShareCopies
{
public:
    using NumberSource = std::function<int()>;

    /** Nothing when the folder cannot be made or a preset cannot be copied. */
    static std::unique_ptr<ShareCopies> make (const juce::Array<juce::File>& presets, const NumberSource& nextNumber);

    ~ShareCopies();

    const juce::File& getFolder() const noexcept              { return folder; }
    const juce::Array<juce::File>& getCopies() const noexcept  { return copies; }
    juce::StringArray getUploadNames() const;

private:
    explicit ShareCopies (juce::File privateFolder) : folder (std::move (privateFolder)) {}

    static constexpr int maximumDraws = 1000;

    bool copy (const juce::File& preset, const NumberSource& nextNumber);

    const juce::File folder;
    juce::Array<juce::File> copies;

    JUCE_DECLARE_NON_COPYABLE (ShareCopies)
};
