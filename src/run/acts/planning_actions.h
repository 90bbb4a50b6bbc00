#pragma once

#include <optional>
#include <string>
#include <utility>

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
        m_act = PlannedAct{false, from, to};
        return {ActStatus::Done, 0};
    }
    ActResult Copy(const std::string& from, const std::string& to) override {
        m_act = PlannedAct{true, from, to};
        return {ActStatus::Done, 0};
    }
    // The act offered since the last call, if any.
    std::optional<PlannedAct> TakeAct() { return std::exchange(m_act, std::nullopt); }

private:
    std::optional<PlannedAct> m_act;
};

}  // namespace tolvane
