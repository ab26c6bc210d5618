#pragma once

#include <juce_core/juce_core.h>

/** The framework's XML reader calls itself once for every level of nesting, so a deep enough
    document (a few hundred kilobytes) exhausts the stack. This check walks a text the way that
    reader does, without recursion, and says whether the reader may be given it: only when the
    text is one element nesting no deeper than the limit, written in the plain form our files
    use (declarations and processing instructions before the root, comments, the five named
    entities and numeric character references, quoted attributes, CDATA). A document type,
    which could define entities that expand into more elements, and anything else the reader
    would read in some other way is refused. */
struct XmlDepthCheck
{
    /** Whether attribute values are checked as documents of their own, for a reader that
        later gives them to the framework's reader, or taken as the text they are. */
    enum class Values { checked, asText };

    static bool isPlainDocumentWithin (const juce::String& text, int maximumDepth, Values values = Values::checked);
};
