#pragma once

#include <string>
#include <utility>
#include <vector>

#include "run/acts/file_actions.h"

namespace tolvane {

// An act worked out ahead of the moment it happens.
struct PlannedAct {
    bool copy = false;  // else a rename in place
    std::string from;
    std::string to;
};

// Acts that change nothing and take every name they are offered: the name
// builder in front of them settles on the name the real act is expected to
// get (the run's name index already skips every name it knows to be taken).
// With a model of the disk, as a dry run has, an act the model refuses is
// refused here too, at the moment the name builder offers it.
class PlanningActions : public FileActions {
public:
    explicit PlanningActions(FileActions* model = nullptr) : m_model(model) {}

    ActResult Rename(const std::string& from, const std::string& to) override {
        return Plan(PlannedAct{false, from, to});
    }
    ActResult Copy(const std::string& from, const std::string& to) override {
        return Plan(PlannedAct{true, from, to});
    }
    // Planned acts are never taken back: none of them is refused.
    ActResult RemoveCopy(const std::string&, const std::string&) override {
        return {ActStatus::Done, 0};
    }
    // The acts offered since the last call, in order.
    std::vector<PlannedAct> TakeActs() { return std::exchange(m_acts, {}); }

private:
    ActResult Plan(PlannedAct act) {
        if (m_model) {
            const ActResult modelled =
                act.copy ? m_model->Copy(act.from, act.to) : m_model->Rename(act.from, act.to);
            if (modelled.status != ActStatus::Done) return modelled;
        }
        m_acts.push_back(std::move(act));
        return {ActStatus::Done, 0};
    }

    FileActions* m_model;
    std::vector<PlannedAct> m_acts;
};

}  // namespace tolvane
