// Builds the factory preset archive and the initial preset from the readable source, and
// writes them as a C++ source that defines FactoryContent.
// Usage: qln52_preset_generator <source file> <output .cpp>
#include "FactoryPresetBook.h"
#include "AtomicFile.h"
#include <iostream>

namespace
{
    juce::String byteArray (const juce::String& name, const juce::MemoryBlock& data)
    {
        juce::MemoryOutputStream out;
        out << "static const unsigned char " << name << "[] = {";

        for (size_t i = 0; i < data.getSize(); ++i)
            out << (i % 24 == 0 ? "\n    " : "") << (int) static_cast<const juce::uint8*> (data.getData())[i] << ",";

        out << "\n};\n\n";
        return out.toString();
    }

    juce::String contentSource (const juce::MemoryBlock& archive, const juce::MemoryBlock& initialPreset)
    {
        return "// Generated from the factory preset source; do not edit.\n"
               "#include \"FactoryContent.h\"\n\n"
             + byteArray ("presetArchiveBytes", archive)
             + byteArray ("initialPresetBytes", initialPreset)
             + "DataFolderSetup::EmbeddedFile FactoryContent::presetArchive()\n"
               "{\n    return { presetArchiveBytes, sizeof (presetArchiveBytes) };\n}\n\n"
               "DataFolderSetup::EmbeddedFile FactoryContent::initialPreset()\n"
               "{\n    return { initialPresetBytes, sizeof (initialPresetBytes) };\n}\n";
    }
}

int main (int argc, char* argv[])
{
    if (argc != 3)
    {
        std::cerr << "usage: qln52_preset_generator <source file> <output .cpp>\n";
        return 2;
    }

    const auto here = juce::File::getCurrentWorkingDirectory();
    const auto source = here.getChildFile (argv[1]);
    const auto output = here.getChildFile (argv[2]);

    FactoryPresetBook book;
    juce::String error;

    if (! book.parse (source.loadFileAsString(), error))
    {
        std::cerr << source.getFullPathName() << ": " << error << "\n";
        return 1;
    }

    auto initial = book.createInitialPreset();
    initial.fillMemoryFromPreset();

    if (! AtomicFile::write (output, contentSource (book.createArchive(), initial.sysexData)))
    {
        std::cerr << "cannot write " << output.getFullPathName() << "\n";
        return 1;
    }

    std::cout << book.getEntries().size() << " factory presets\n";
    return 0;
}
