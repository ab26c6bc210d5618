/*
 * Turns the uploaded names and the form's texts into one escaped query string, each name and value
 * passing through encode() before "=" and "&" are put between them.
 */
#include "ShareQuery.h"

namespace
{
    bool staysAsItIs (unsigned char byte)
    {
        return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')
            || juce::String ("_-.*!'()").containsChar ((juce::juce_wchar) byte);
    }
}

juce::String ShareQuery::encode (const juce::String& text)
{
    static const char* const hexDigits = "0123456789ABCDEF";
    juce::String encoded;

    // Goes by UTF-8 bytes, not characters: "é" gives "%C3%A9". The bytes must be unsigned, or
    // those from 0x80 up could give a negative index into the digits.
    for (const auto* byte = reinterpret_cast<const unsigned char*> (text.toRawUTF8()); *byte != 0; ++byte)
    {
        if (staysAsItIs (*byte))
            encoded << (char) *byte;
        else
            encoded << '%' << hexDigits[*byte >> 4] << hexDigits[*byte & 0x0f];
    }

    return encoded;
}

juce::String ShareQuery::forMail (const juce::StringArray& uploadedNames, const juce::String& subject,
                                  const juce::String& body, const juce::String& sender, const juce::String& recipient)
{
    juce::StringArray parameters;
    const auto add = [&parameters] (const juce::String& name, const juce::String& value)
    {
        // The names are escaped too, so "files[]" goes out as "files%5B%5D".
        parameters.add (encode (name) + "=" + encode (value));
    };

    for (const auto& name : uploadedNames)
        add ("files[]", name);

    if (subject.isNotEmpty())
        add ("Subject", subject);

    if (body.isNotEmpty())
        add ("emailBody", body);

    add ("userEmail", sender);
    add ("destEmail", recipient);
    return parameters.joinIntoString ("&");
}
