#pragma once

#include <cstdint>

#include "run/run_host.h"

namespace tolvane {

// The bar of a run over n files. It advances by (n mod 10) + (n div 100);
// counts whose rule gives 0 (10, 20, ..., 90) advance one file at a time.
// It moves by one step whenever the count of done files is a multiple of
// the step and the bar is not yet full.
class ProgressBar {
public:
    ProgressBar(RunHost& host, std::uint32_t n) : m_host(host), m_range(n), m_step(Step(n)) {
        m_host.Progress(m_position, m_range);
    }
    void FileDone(std::uint32_t doneCount) {
        if (doneCount % m_step != 0 || m_position == m_range) return;
        m_position = m_range - m_position < m_step ? m_range : m_position + m_step;
        m_host.Progress(m_position, m_range);
    }
    void Fill() {
        m_position = m_range;
        m_host.Progress(m_position, m_range);
    }

private:
    static std::uint32_t Step(std::uint32_t n) {
        const std::uint32_t step = n % 10 + n / 100;
        return step == 0 ? 1 : step;
    }

    RunHost& m_host;
    std::uint32_t m_range;
    std::uint32_t m_step;
    std::uint32_t m_position = 0;
};

}  // namespace tolvane
