#pragma once

#include <atomic>

namespace tolvane {

// A manual-reset event: once set it stays set until someone resets it.
// Set() is safe to call from a signal handler.
class CancelEvent {
public:
    void Set() noexcept { m_signalled.store(true, std::memory_order_release); }
    void Reset() noexcept { m_signalled.store(false, std::memory_order_release); }
    // Tests the event without waiting.
    bool IsSet() const noexcept { return m_signalled.load(std::memory_order_acquire); }

private:
    std::atomic<bool> m_signalled{false};
    static_assert(std::atomic<bool>::is_always_lock_free);
};

}  // namespace tolvane
