#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "support/temp_tree.h"

namespace tolvane::test {

// Points XDG_STATE_HOME, where runs keep their journals, at a temporary
// folder while it lives, so that no test writes into the user's own.
class TempStateHome {
public:
    TempStateHome() {
        if (const char* old = std::getenv("XDG_STATE_HOME")) m_old = old;
        setenv("XDG_STATE_HOME", m_tree.Root().c_str(), 1);
    }
    ~TempStateHome() {
        if (m_old)
            setenv("XDG_STATE_HOME", m_old->c_str(), 1);
        else
            unsetenv("XDG_STATE_HOME");
    }
    TempStateHome(const TempStateHome&) = delete;
    TempStateHome& operator=(const TempStateHome&) = delete;

    std::string RunsFolder() const { return m_tree.Root() + "/tolvane/runs"; }

private:
    TempTree m_tree;
    std::optional<std::string> m_old;
};

}  // namespace tolvane::test
