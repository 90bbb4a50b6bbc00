#pragma once

#include "run/acts/file_actions.h"
#include "run/journal/act_strategy.h"

namespace tolvane {

// The acts of a dry run: each is tried on the dry run's model of the disk
// as the name builder offers it, which tells whether it would happen; then
// nothing is listed, and nothing is done.
class DryRunStrategy : public ActStrategy {
public:
    explicit DryRunStrategy(FileActions& model) : ActStrategy(model) {}

    ActResult Stamp(JournalAct&, const FileIdentity*) override { return {ActStatus::Done, 0}; }
    bool List(const JournalAct&) override { return true; }
    bool Sync() override { return true; }
    ActResult Perform(const JournalAct&) override { return {ActStatus::Done, 0}; }
    void Drop(const JournalAct&) override {}
};

}  // namespace tolvane
