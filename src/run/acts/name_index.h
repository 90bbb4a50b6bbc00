#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "run/acts/name_table.h"

namespace tolvane {

// What one run knows about the names of its target folders, so that finding
// a free name costs a lookup instead of a refused act per taken candidate.
//
// A folder is listed once, when the run first needs it (or its listing is
// given, as the run's collection made it); from then on the run
// keeps its entry current: a name it creates is taken, a name it vacates is
// free. A name the index does not hold as taken is only a guess: the act
// (the no-replace rename or the exclusive create) decides, and a name it
// refuses is recorded as refused. Refused names are forgotten whenever the
// run vacates a name in their folder, since on a file system that ignores
// letter case the vacated name may have been what blocked them.
//
// A name is taken when the folder holds a name equal to it but for letter
// case (FoldedName), on every file system: names that differ only in case
// would collide once the folder is copied to a file system that ignores
// case, and on one that ignores it the index then gives the names the acts
// give.
//
// Counter names read before + counter + after, the counter at least its
// width in digits with leading zeros (NumberSlot). For each slot of a folder
// the index keeps where the search for a free counter resumes: every
// counter below it is taken. A vacated name lowers the resume point of each
// slot it could be a counter name of, wherever its number stands, so the
// lowest free counter is found again. A slot whose names reach no more than
// kFewCounters counters keeps no resume point: its search from 1 costs
// those few lookups, and most slots (each second of a library) are such.
class NameIndex {
public:
    static constexpr std::uint64_t kFewCounters = 4;

    // Where the counter stands in the names of one kind: the text before
    // it, the text after it to the name's end (the rest of the stem and the
    // file's tail), and its least width. The counter names of mode 1 for a
    // JPEG of one second are "20230815_143005" + 001 + ".jpg".
    struct NumberSlot {
        std::string_view before;
        std::string_view after;
        int width = 3;
    };

    // A counter or sequence number as it appears in a name: at least width
    // digits, zeros in front.
    static std::string CounterText(std::uint64_t counter, int width);

    // Whether the name, or a name equal to it but for letter case, is known
    // to be taken in the folder (listing it first when the run has not yet
    // needed it); own, the name of the file to be named now (in place),
    // does not take a name that differs from it only in case. False means:
    // let the act decide.
    bool IsTaken(const std::string& folder, const std::string& name, std::string_view own = {});
    // Whether the run vacated this name and has not taken it again since.
    bool WasVacated(const std::string& folder, const std::string& name) const;
    // Whether the folder's names were listed (when the run first needed
    // them, or given by Seed).
    bool Listed(const std::string& folder) const;
    // Takes the names, each followed by a '\0', as the folder's listing,
    // made earlier in the run (by its collection), unless the index has one
    // already. They are kept as they come until the run first needs the
    // folder: a table of names costs more than their text.
    void Seed(std::string folder, std::string names);

    // The run is to give about n more names in the folder: room for them is
    // made at once (a table that grows as names come holds up to three
    // times their room while it grows).
    void Expect(const std::string& folder, std::size_t n);

    // The run is done with the folder: it names nothing there any more, so
    // its names need not be kept.
    void Forget(const std::string& folder) {
        m_folders.erase(folder);
        m_seeded.erase(folder);
    }

    // The act created the name.
    void Created(const std::string& folder, const std::string& name);
    // The act refused the name: something the run did not list has it.
    void Refused(const std::string& folder, const std::string& name);
    // The run moved a file away from this name.
    void Vacated(const std::string& folder, const std::string& name);

    // From now on the index also knows which stems the names of each folder
    // use: a name uses its whole self and every part of it up to a "."
    // ("IMG_1.JPG.xmp" uses "IMG_1", "IMG_1.JPG" and itself). Files kept
    // together share a stem, so a stem one file uses is not free for others.
    void TrackStems() { m_trackStems = true; }
    bool TracksStems() const { return m_trackStems; }
    // Whether more names of the folder than own use the stem (TrackStems).
    bool StemTaken(const std::string& folder, std::string_view stem, std::uint32_t own);
    // Whether the name uses the stem.
    static bool UsesStem(std::string_view name, std::string_view stem);

    // The first counter of the slot that may be free (1 for a new slot).
    std::uint64_t ResumePoint(const std::string& folder, const NumberSlot& slot);
    // Every counter of the slot below resume is taken.
    void SetResumePoint(const std::string& folder, const NumberSlot& slot, std::uint64_t resume);

    // The counter of a counter name of the slot, or 0 when the name is not one.
    static std::uint64_t CounterOf(std::string_view name, const NumberSlot& slot);

private:
    enum class NameState : std::uint8_t { Taken, Refused, Vacated };

    // What follows the text before the counter in a slot.
    struct SlotEnd {
        std::string after;
        int width;
        bool operator==(const SlotEnd& other) const = default;
    };

    struct Folder {
        NameTable<NameState> names;
        // How many taken or refused names fold to each folded name, of the
        // names that fold to another text than themselves.
        NameTable<std::uint32_t> folded;
        std::vector<std::string> refused;
        bool listed = false;
        // Keyed by SlotKey (folded: FoldedName).
        NameTable<std::uint64_t> resume;
        // The texts after the counter, with its width, of the slots that
        // have a resume point.
        std::vector<SlotEnd> ends;
        // With TrackStems: how many taken or refused names use each stem, and
        // the ends of the slots with a resume point that each text before
        // the counter begins.
        NameTable<std::uint32_t> stems;
        std::unordered_map<std::string, std::vector<SlotEnd>> endsOfBefore;
    };

    Folder& FolderFor(const std::string& folder);
    // Sets a name's state, keeping the stems its use gives or ends counted.
    void SetState(Folder& folder, const std::string& name, NameState state);
    // Counts a name taken or refused (used), or no more, with its folded
    // form and the stems it uses.
    void CountStems(Folder& folder, std::string_view name, bool used);
    // Lowers the resume point of every slot that name could be a counter name of.
    static void Freed(Folder& folder, std::string_view name);
    // Lowers the resume point of every slot whose names could use the freed
    // stem: no name uses it any more.
    static void StemFreed(Folder& folder, std::string_view stem);
    static std::string SlotKey(std::string_view before, std::string_view after, int width);

    std::unordered_map<std::string, Folder> m_folders;
    // Listings given by Seed that the run has not needed yet.
    std::unordered_map<std::string, std::string> m_seeded;
    bool m_trackStems = false;
};

}  // namespace tolvane
