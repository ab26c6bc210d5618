/*
 * Turns semicolon-separated text into a ValueTree: the first line names the columns, and each
 * later line with a usable second cell becomes a child of that type. Cells are split before they
 * are unquoted, so a semicolon separates even between quotes. Embedded tables go through a
 * process-wide cache, from which parseEmbedded hands out copies and sharedEmbedded the tree
 * itself.
 */
#include "CsvTableParser.h"
#include <map>
#include <mutex>

namespace
{
    // A final newline adds no empty line: "a\nb\n" gives two lines, while "a\n\nb" gives three.
    juce::StringArray splitLines (const juce::String& text)
    {
        juce::StringArray lines;
        int start = 0;

        while (start < text.length())
        {
            const int lf = text.indexOfChar (start, '\n');
            lines.add (text.substring (start, lf < 0 ? text.length() : lf));
            start = lf < 0 ? text.length() : lf + 1;
        }

        return lines;
    }
}

juce::StringArray CsvTableParser::splitCells (const juce::String& line)
{
    juce::StringArray cells;

    if (line.isEmpty())
        return cells;

    int start = 0;

    for (;;)
    {
        const int semicolon = line.indexOfChar (start, ';');

        if (semicolon < 0)
        {
            cells.add (line.substring (start));
            return cells;
        }

        cells.add (line.substring (start, semicolon));
        start = semicolon + 1;
    }
}

juce::String CsvTableParser::unquote (const juce::String& cell)
{
    auto isQuote = [] (juce::juce_wchar c) { return c == '"' || c == '\''; };

    // The two quotes need not match and the closing one may be missing; a lone quote becomes an
    // empty text.
    if (cell.isEmpty() || ! isQuote (cell[0]))
        return cell;

    auto inner = cell.substring (1);
    return inner.isNotEmpty() && isQuote (inner.getLastCharacter()) ? inner.dropLastCharacters (1) : inner;
}

bool CsvTableParser::isValidIdentifier (const juce::String& text)
{
    if (text.isEmpty())
        return false;

    for (auto c : text)
        if (! ((c < 128 && juce::CharacterFunctions::isLetterOrDigit (c)) || juce::String ("_-:#@$%").containsChar (c)))
            return false;

    return true;
}

juce::ValueTree CsvTableParser::parse (const void* data, int size,
                                       const juce::Identifier& rootType, DoubledQuotes doubledQuotes)
{
    juce::ValueTree root (rootType);

    if (data == nullptr || size <= 0)
        return root;

    auto text = juce::String::fromUTF8 (static_cast<const char*> (data), size);

    // Done before splitting: a cell ""Lead"" becomes "Lead" and is unquoted later, and an empty ""
    // becomes one quote, which unquote turns into nothing.
    if (doubledQuotes == DoubledQuotes::collapse)
        text = text.replace ("\"\"", "\"");

    const auto lines = splitLines (text);

    if (lines.isEmpty())
        return root;

    const auto header = splitCells (lines[0]);

    for (int row = 1; row < lines.size(); ++row)
    {
        const auto cells = splitCells (lines[row]);
        // StringArray gives an empty string for an index out of range, so a blank or one-cell row
        // fails the identifier check and is skipped.
        const auto name = unquote (cells[1]);

        if (! isValidIdentifier (name))
            continue;

        juce::ValueTree child { juce::Identifier (name) };

        for (int column = 0; column < header.size(); ++column)
        {
            const auto columnName = unquote (header[column]);

            if (isValidIdentifier (columnName))
                child.setProperty (juce::Identifier (columnName), unquote (cells[column]), nullptr);
        }

        root.appendChild (child, nullptr);
    }

    return root;
}

juce::ValueTree CsvTableParser::parseEmbedded (const void* data, int size,
                                               const juce::Identifier& rootType, DoubledQuotes doubledQuotes)
{
    return sharedEmbedded (data, size, rootType, doubledQuotes).createCopy();
}

juce::ValueTree CsvTableParser::sharedEmbedded (const void* data, int size,
                                                const juce::Identifier& rootType, DoubledQuotes doubledQuotes)
{
    static std::mutex cacheLock;
    static std::map<std::pair<const void*, juce::String>, juce::ValueTree> parsed;

    const std::lock_guard<std::mutex> lock (cacheLock);
    // The key is the data's address and the root type; size and quote handling are not part of it,
    // so the first call's choice holds for later ones. A new key starts as an invalid tree, which
    // marks it as not yet parsed.
    auto& tree = parsed[{ data, rootType.toString() }];

    if (! tree.isValid())
        tree = parse (data, size, rootType, doubledQuotes);

    return tree;
}
