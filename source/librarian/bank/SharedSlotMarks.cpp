#include "SharedSlotMarks.h"
#include "AdvisoryLock.h"
#include "AtomicFile.h"
#include "DiskWriter.h"
#include "RegularFileReader.h"
#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <optional>
#include <set>

namespace
{
    /** Far more than the 256 marks take (about 2.5 KiB). */
    constexpr size_t mostMarksFileSize = 64 * 1024;

    using Owed = std::array<std::optional<bool>, ModifiedRows::numSlots>;

    bool owesAny (const Owed& owed)
    {
        return std::any_of (owed.begin(), owed.end(), [] (const auto& mark) { return mark.has_value(); });
    }
}

/** What this process owes the file: one for every copy of the marks of one file, so a copy made
    while another's marks are still on their way reads them, and kept alive by the writes still
    queued, which may outlive every copy, and after a write that failed by the `Keeper`. */
struct SharedSlotMarks::State
{
    /** The states whose last write failed, kept for the next try: the last copy of their marks
        would otherwise take what they owe with it, and a table made later would never know. At
        the process's end, once the writes still queued are done, each is tried once more. */
    class Keeper
    {
    public:
        /** Made with the first state, after the disk writer, so it ends before the writer does,
            which still runs for it then. */
        static Keeper& ofProcess()
        {
            DiskWriter::shared();
            static Keeper keeper;
            return keeper;
        }

        void hold (const std::shared_ptr<State>& state, bool owing)
        {
            const std::scoped_lock guard (lock);

            if (ended)
                return;

            if (owing)
                states.insert (state);
            else
                states.erase (state);
        }

        ~Keeper()
        {
            DiskWriter::shared().flush();
            std::set<std::shared_ptr<State>> left;

            {
                const std::scoped_lock guard (lock);
                ended = true;
                left.swap (states);
            }

            // Each is let go of here: what it still owes is told as it ends.
            for (const auto& state : left)
                state->writeOwed (state);
        }

    private:
        Keeper() = default;

        std::mutex lock;
        std::set<std::shared_ptr<State>> states;   // under lock
        bool ended = false;                        // under lock
    };

    explicit State (const juce::File& fileToShare)
        : file (fileToShare)
    {
        Keeper::ofProcess();
    }

    /** Nobody writes what is still owed once the last holder goes: at the process's end, after
        the last try. It is told on the log. */
    ~State()
    {
        tellWhatIsLost();
    }

    Flags read() const
    {
        const auto bytes = RegularFileReader::read (file, mostMarksFileSize);
        return bytes ? ModifiedRows::fromText (bytes->toString()) : Flags {};
    }

    /** Under the turn: the file's marks with `change` applied, written when they differ. */
    bool merge (const std::function<void (Flags&)>& change) const
    {
        const auto stored = read();
        auto merged = stored;
        change (merged);
        return merged == stored || writeFile() (file, ModifiedRows::toText (merged));
    }

    /** None of these marks is owed to the file any more: it holds them, or a clear since. */
    bool owesNoneOf (const Flags& marks) const
    {
        const std::scoped_lock guard (lock);

        for (size_t slot = 0; slot < marks.size(); ++slot)
            if (marks[slot] && owed[slot].has_value())
                return false;

        return true;
    }

    FileWriter writeFile() const
    {
        const std::scoped_lock guard (lock);
        return writer;
    }

    /** Under `lock`: hands a write of what is owed to the disk writer, once. */
    void queueWrite (const std::shared_ptr<State>& self)
    {
        if (writeQueued || ! owesAny (owed))
            return;

        writeQueued = true;
        DiskWriter::shared().post ([self] { self->writeOwed (self); });
    }

    void writeOwed (const std::shared_ptr<State>& self)
    {
        const bool owing = ! write();
        Keeper::ofProcess().hold (self, owing);
    }

    /** Writes what is owed; false when some of it could not be written and stays owed. */
    bool write()
    {
        const auto turn = AdvisoryLock::besideFile (file, AdvisoryLock::Wait::untilHeld);
        Owed written;

        {
            // Taken under the turn, so a clear that held it before is never undone here.
            const std::scoped_lock guard (lock);
            written = owed;
            writeQueued = false;
        }

        if (! owesAny (written))
            return true;

        const bool done = turn.isHeld() && merge ([&written] (Flags& marks)
        {
            for (size_t slot = 0; slot < marks.size(); ++slot)
                if (written[slot].has_value())
                    marks[slot] = *written[slot];
        });

        if (! done)
            return false;

        // A slot marked again meanwhile stays owed, for the write that is queued for it.
        const std::scoped_lock guard (lock);

        for (size_t slot = 0; slot < owed.size(); ++slot)
            if (owed[slot] == written[slot])
                owed[slot].reset();

        return true;
    }

    void tellWhatIsLost() const
    {
        juce::StringArray lost;

        for (size_t slot = 0; slot < owed.size(); ++slot)
            if (owed[slot].has_value())
                lost.add ("slot " + juce::String ((int) slot) + (*owed[slot] ? " modified" : " sent"));

        if (! lost.isEmpty())
            juce::Logger::writeToLog ("Quillatern 52 Editor: the marks of the bank's modified slots could not be written to "
                                      + file.getFullPathName().quoted() + " and are lost (" + lost.joinIntoString (", ")
                                      + "); SEND may send those slots wrongly or not at all.");
    }

    static std::shared_ptr<State> of (const juce::File& file)
    {
        static std::mutex registryLock;
        static std::map<juce::String, std::weak_ptr<State>> registry;
        const std::scoped_lock guard (registryLock);

        for (auto i = registry.begin(); i != registry.end();)
            i = i->second.expired() ? registry.erase (i) : std::next (i);

        auto& entry = registry[file.getFullPathName()];
        auto state = entry.lock();

        if (state == nullptr)
        {
            state = std::make_shared<State> (file);
            entry = state;
        }

        return state;
    }

    /** Under `lock`: the mark is owed to the file, and the copy knows it so. */
    static void owe (size_t slot, bool mark, Flags& known, Owed& owed)
    {
        owed[slot] = mark;
        known[slot] = mark;
    }

    /** Under `lock`: a mark changed in a copy itself since it last met the file is owed as
        well, as the table's flags are set directly in places. */
    static void takeDirectChanges (const Flags& local, Flags& known, Owed& owed)
    {
        for (size_t slot = 0; slot < local.size(); ++slot)
            if (local[slot] != known[slot])
                owe (slot, local[slot], known, owed);
    }

    const juce::File file;
    mutable std::mutex lock;
    FileWriter writer = [] (const juce::File& target, const juce::String& text) { return AtomicFile::write (target, text); };
    Owed owed;                  // under lock
    bool writeQueued = false;   // under lock
};

SharedSlotMarks::SharedSlotMarks (const juce::File& bankFolder)
    : state (State::of (bankFolder.getSiblingFile (fileName)))
{
}

const juce::File& SharedSlotMarks::getFile() const noexcept
{
    return state->file;
}

void SharedSlotMarks::setFileWriter (FileWriter newWriter)
{
    const std::scoped_lock guard (state->lock);
    state->writer = std::move (newWriter);
}

void SharedSlotMarks::refresh (Flags& local)
{
    // Read under the lock that a write takes to let go of what it wrote: what it wrote is
    // either still owed here or already in the file read.
    const std::scoped_lock guard (state->lock);
    State::takeDirectChanges (local, known, state->owed);
    const auto stored = state->read();

    for (size_t slot = 0; slot < local.size(); ++slot)
        local[slot] = state->owed[slot].value_or (stored[slot]);

    known = local;
    state->queueWrite (state);
}

void SharedSlotMarks::store (const Flags& local, const juce::Array<int>& slots)
{
    const std::scoped_lock guard (state->lock);
    State::takeDirectChanges (local, known, state->owed);

    for (const int slot : slots)
        if (juce::isPositiveAndBelow (slot, ModifiedRows::numSlots))
            State::owe ((size_t) slot, local[(size_t) slot], known, state->owed);

    state->queueWrite (state);
}

bool SharedSlotMarks::clear (const juce::Array<int>& slots)
{
    const auto turn = AdvisoryLock::besideFile (state->file, AdvisoryLock::Wait::untilHeld);

    const bool cleared = turn.isHeld() && state->merge ([&slots] (Flags& marks)
    {
        for (const int slot : slots)
            if (juce::isPositiveAndBelow (slot, ModifiedRows::numSlots))
                marks[(size_t) slot] = false;
    });

    if (cleared)
    {
        // What was owed for these slots was about the files the bank has just replaced.
        const std::scoped_lock guard (state->lock);

        for (const int slot : slots)
            if (juce::isPositiveAndBelow (slot, ModifiedRows::numSlots))
                state->owed[(size_t) slot].reset();
    }

    return cleared;
}

void SharedSlotMarks::add (const Flags& marks, std::function<void()> whenStored)
{
    const std::scoped_lock guard (state->lock);

    // A mark still owed here is newer than any an earlier version kept.
    for (size_t slot = 0; slot < marks.size(); ++slot)
        if (marks[slot] && ! state->owed[slot].has_value())
            state->owed[slot] = true;

    state->queueWrite (state);

    // After the write just queued, or the one already waiting that takes these marks with it.
    DiskWriter::shared().post ([self = state, marks, whenStored = std::move (whenStored)]
    {
        if (self->owesNoneOf (marks))
            whenStored();
    });
}

bool SharedSlotMarks::owesMarks() const
{
    const std::scoped_lock guard (state->lock);
    return owesAny (state->owed);
}
