#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/error.h"
#include "platform/file_identity.h"
#include "platform/file_ops.h"
#include "platform/synced_file.h"
#include "run/journal/journal_record.h"

namespace tolvane {

// Says that a journal cannot be written: its path (or its folder's, or
// none when there is no folder for it), and why.
using JournalProblemCall = std::function<void(const std::string& path, const Error& error)>;

// Writes the journal of one run or undo into the folder, created with the
// first act, and named by the moment the writer was made. The header's
// folders are written as absolute paths, and every act's paths relative to
// them, so the journal means the same from any current folder.
//
// The lines of listed acts are written together, with one write and one
// flush to the disk, by Sync; an act may happen only once Sync has returned
// true. A journal that cannot be created is said once through onProblem,
// and the run goes on without one (nothing is listed). A journal that fails
// once it exists is said once too, and from then on is Broken: no act may
// happen any more.
class JournalWriter : public ScratchNotes {
public:
    JournalWriter(JournalHeader header, std::string folder, JournalProblemCall onProblem);
    JournalWriter(const JournalWriter&) = delete;
    JournalWriter& operator=(const JournalWriter&) = delete;

    // Lists an act that is about to happen; false when its line cannot be
    // written (the journal is Broken), and then the act must not happen.
    bool Intend(const JournalAct& act);
    // The next acts listed are the planned acts of one group of files named
    // as one, which happen all or none.
    void Group(std::size_t acts);
    // Writes and forces the lines listed so far; true when every listed act
    // may now happen (also when the run keeps no journal).
    bool Sync();
    // A listed act with this target did not happen (its target name was
    // taken, it failed, or the run ended before it). Written with the next
    // Sync or Finish.
    void Refused(const std::string& to);
    // The copy listed with this target is about to get its name, with this
    // identity; written at once, so it outlives the process (forced with the
    // next Sync). false when it cannot be written, and then the copy must
    // not get the name.
    bool Naming(const std::string& target, const FileIdentity& copy) override;
    // The copy listed with this target got its name, and with it the change
    // time an undo finds it with while nothing changed it; written with the
    // next line written.
    void Named(const std::string& target, const FileIdentity& copy) override;
    // A fallback of the act listed with this target is about to create the
    // name in the target's folder; written at once, so it outlives the
    // process. false when it cannot be written, and then the name must not
    // be created.
    bool Creating(const std::string& target, bool copy, const std::string& name) override;
    // The name was created with this identity; written at once. false when
    // it cannot be written, and then the file must go again.
    bool Created(const std::string& target, bool copy, const std::string& name,
                 const FileIdentity& identity) override;
    // The user stopped the undo before its last act; written with Finish.
    void Stopped();
    // Goes on writing the journal of a run that did not come to its end, at
    // path, holding it as its writer does; its lines up to keep bytes stay,
    // and a line cut off after them goes. false when it cannot be opened, or
    // another process writes it. The writer must have been made with that
    // journal's header, and must not have listed anything.
    bool Resume(const std::string& path, std::uint64_t keep);
    // Marks a journal resumed as settled, and forces its last lines.
    void Settled();
    // Marks the journal complete and forces its last lines; called once the
    // last act is over.
    void Finish();
    // The journal's path, empty while nothing was written.
    const std::string& Path() const { return m_path; }
    // How many of the listed acts are on disk.
    std::uint64_t SyncedActs() const { return m_syncedActs; }
    // How many times the journal was forced to the disk.
    std::uint64_t Syncs() const { return m_syncs; }
    // The journal failed after it was created: no act may happen any more.
    bool Broken() const { return m_failed && m_file.IsOpen(); }
    // Why the journal failed; none while it has not.
    const Error& Failure() const { return m_error; }

private:
    bool Open();
    bool Write(bool sync);
    void Fail(const std::string& path, const Error& error);
    // Appends the path relative to the root it lies below, as a journal line
    // spells it.
    void AppendRelative(const std::string& path, bool belowSave);

    JournalHeader m_header;
    std::string m_sourcePrefix;  // the source as the acts spell it, then "/"
    std::string m_savePrefix;
    std::string m_folder;
    JournalProblemCall m_onProblem;
    SyncedFile m_file;
    std::string m_path;
    std::string m_pending;  // lines not written yet
    bool m_failed = false;
    Error m_error;
    std::uint64_t m_unsynced = 0;
    std::uint64_t m_syncedActs = 0;
    std::uint64_t m_syncs = 0;
};

}  // namespace tolvane
