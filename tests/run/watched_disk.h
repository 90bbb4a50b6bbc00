#pragma once

#include <cstdint>
#include <string>

#include "run/acts/disk.h"
#include "run/acts/disk_actions.h"
#include "run/journal/journal_writer.h"
#include "run/settings/run_settings.h"

namespace tolvane::test {

// The real disk below a run's folders, given to the run in its place: a
// test changes an act by overriding it. The run tells its disk the journal
// it notes its scratch files in while it acts: that journal can be looked
// at then, and its path and syncs are kept when the run lets it go.
class WatchedDisk : public Disk {
public:
    explicit WatchedDisk(const RunSettings& settings)
        : m_disk(settings.sourceDir, settings.saveDir) {}

    ActResult Rename(const std::string& from, const std::string& to) override {
        return m_disk.Rename(from, to);
    }
    ActResult Copy(const std::string& from, const std::string& to) override {
        return m_disk.Copy(from, to);
    }
    ActResult Remove(const std::string& path) override { return m_disk.Remove(path); }
    ActResult MakeFolder(const std::string& path) override { return m_disk.MakeFolder(path); }
    ActResult RemoveFolder(const std::string& path) override { return m_disk.RemoveFolder(path); }
    ActResult Flush() override { return m_disk.Flush(); }
    int Identity(const std::string& path, FileIdentity& identity) override {
        return m_disk.Identity(path, identity);
    }
    void NoteScratchIn(ScratchNotes* notes) override {
        if (m_journal) {
            journalPath = m_journal->Path();
            journalSyncs = m_journal->Syncs();
        }
        m_journal = dynamic_cast<const JournalWriter*>(notes);
        m_disk.NoteScratchIn(notes);
    }

    // The run's journal while the run acts; null before and after.
    const JournalWriter* Journal() const { return m_journal; }
    // The last journal let go: its path (empty when nothing was listed) and
    // how many times it was forced to the disk.
    std::string journalPath;
    std::uint64_t journalSyncs = 0;

protected:
    DiskActions m_disk;

private:
    const JournalWriter* m_journal = nullptr;
};

}  // namespace tolvane::test
