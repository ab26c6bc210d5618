#pragma once

#include <juce_core/juce_core.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <climits>
#include <vector>

/** A chain of folders inside `parent` whose deepest path is longer than the system takes in
    one call, made and removed a level at a time through descriptors: nothing that walks by
    whole paths reaches its end. */
class DeepFolderChain
{
public:
    DeepFolderChain (const juce::File& parent, const char* topName)
    {
        int folder = ::open (parent.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const char* name = topName;

        for (size_t length = 0; folder >= 0 && length <= PATH_MAX; length += sizeof (levelName))
        {
            if (::mkdirat (folder, name, 0700) != 0)
                break;

            levels.push_back ({ folder, name });
            folder = ::openat (folder, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            name = levelName;
        }

        made = folder >= 0 && levels.size() > PATH_MAX / sizeof (levelName);

        if (folder >= 0)
            ::close (folder);
    }

    ~DeepFolderChain()
    {
        for (auto level = levels.rbegin(); level != levels.rend(); ++level)
        {
            ::unlinkat (level->parent, level->name, AT_REMOVEDIR);
            ::close (level->parent);
        }
    }

    DeepFolderChain (const DeepFolderChain&) = delete;
    DeepFolderChain& operator= (const DeepFolderChain&) = delete;

    bool wasMade() const noexcept   { return made; }

private:
    static constexpr char levelName[] = "a-folder-in-a-long-chain";

    struct Level { int parent; const char* name; };
    std::vector<Level> levels;
    bool made = false;
};
