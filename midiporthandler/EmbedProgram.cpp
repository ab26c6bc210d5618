// Writes the source that embeds the built port handler program: its bytes and the
// accessor PortHandlerProgram::embedded(). Plain C++, so it needs nothing built before it.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: %s <program> <output.cpp>\n", argv[0]);
        return 1;
    }

    std::ifstream in (argv[1], std::ios::binary);
    const std::vector<unsigned char> bytes ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());

    if (! in.is_open() || bytes.empty())
    {
        std::fprintf (stderr, "cannot read %s\n", argv[1]);
        return 1;
    }

    std::ofstream out (argv[2], std::ios::binary | std::ios::trunc);
    out << "#include \"PortHandlerProgram.h\"\n\nnamespace\n{\n    const unsigned char program[] = {\n";

    for (size_t i = 0; i < bytes.size(); ++i)
        out << (unsigned) bytes[i] << (i % 32 == 31 ? ",\n" : ",");

    out << "\n    };\n}\n\nDataFolderSetup::EmbeddedFile PortHandlerProgram::embedded()\n{\n"
           "    return { program, sizeof (program) };\n}\n";
    return out.good() ? 0 : 1;
}
