#pragma once

#include <juce_core/juce_core.h>

/** The query of the sharing service's mail request. The service decodes it byte for byte,
    so the escaping is our own: the framework's and libcurl's keep other characters. */
struct ShareQuery
{
    /** UTF-8 bytes; ASCII letters, digits and _ - . * ! ' ( ) stay, every other byte becomes
        "%" and two upper-case hexadecimal digits. */
    static juce::String encode (const juce::String& text);

    /** One "files[]" per uploaded name in upload order, "Subject" and "emailBody" only when
        not empty, then "userEmail" and "destEmail". */
    static juce::String forMail (const juce::StringArray& uploadedNames, const juce::String& subject,
                                 const juce::String& body, const juce::String& sender, const juce::String& recipient);
};
