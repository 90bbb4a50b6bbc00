#pragma once

#include <atomic>

namespace tolvane {

// A manual-reset event: once set it stays set until someone resets it.
// Set() is safe to call from a signal handler.
class CancelEvent {
public:
    void Set() noexcept { m_bSignalled.store(true, std::memory_order_release); }
    void Reset() noexcept { m_bSignalled.store(false, std::memory_order_release); }
    // Tests the event without waiting.
    bool IsSet() const noexcept { return m_bSignalled.load(std::memory_order_acquire); }

private:
    std::atomic<bool> m_bSignalled{false};
    static_assert(std::atomic<bool>::is_always_lock_free);
};

}  // namespace tolvane
