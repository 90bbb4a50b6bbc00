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
class PlanningActions : public FileActions {
public:
    ActResult Rename(const std::string& from, const std::string& to) override {
        m_acts.push_back(PlannedAct{false, from, to});
        return {ActStatus::Done, 0};
    }
    ActResult Copy(const std::string& from, const std::string& to) override {
        m_acts.push_back(PlannedAct{true, from, to});
        return {ActStatus::Done, 0};
    }
    // Planned acts are never taken back: none of them is refused.
    ActResult RemoveCopy(const std::string&, const std::string&) override {
        return {ActStatus::Done, 0};
    }
    // The acts offered since the last call, in order.
    std::vector<PlannedAct> TakeActs() { return std::exchange(m_acts, {}); }

private:
    std::vector<PlannedAct> m_acts;
};

}  // namespace tolvane
