#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvane {

// A table from short texts (the names of one folder, or keys made of them)
// to values, holding every text in one block: an entry costs its text and
// a few bytes, not a string and a node of its own. Found values stay where
// they are until the next Insert. A removed entry keeps its text, and
// inserting its key again takes it back.
template <typename Value>
class NameTable {
public:
    bool empty() const { return m_count == 0; }

    // Room for n entries without rebuilding the table; with text, also for
    // their entries and that many bytes of their texts, which otherwise grow
    // as they come.
    void Reserve(std::size_t n, std::size_t text = 0) {
        if (n * kLoadDenominator > m_slots.size() * kLoadNumerator) Rehash(SlotsFor(n));
        if (text == 0) return;
        m_entries.reserve(n);
        m_text.reserve(text);
    }

    // Entries held, removed ones included, and the bytes of their texts.
    std::size_t Held() const { return m_entries.size(); }
    std::size_t TextSize() const { return m_text.size(); }

    // The value of the key; nullptr when the table does not hold it.
    Value* Find(std::string_view key) {
        const std::uint32_t slot = SlotOf(key);
        const std::uint32_t entry = m_slots.empty() ? 0 : m_slots[slot];
        if (entry == 0 || !m_entries[entry - 1].present) return nullptr;
        return &m_entries[entry - 1].value;
    }
    const Value* Find(std::string_view key) const {
        return const_cast<NameTable*>(this)->Find(key);
    }

    // The key's value, given value when the table did not hold it; and
    // whether it was added. A key of more than 65535 bytes is refused
    // (std::length_error).
    std::pair<Value*, bool> Insert(std::string_view key, Value value) {
        if ((m_entries.size() + 1) * kLoadDenominator > m_slots.size() * kLoadNumerator)
            Rehash(SlotsFor(2 * (m_entries.size() + 1)));
        const std::uint32_t slot = SlotOf(key);
        std::uint32_t& at = m_slots[slot];
        if (at != 0) {
            Entry& entry = m_entries[at - 1];
            if (entry.present) return {&entry.value, false};
            entry.present = true;
            entry.value = std::move(value);
            ++m_count;
            return {&entry.value, true};
        }
        if (key.size() > kLongestKey) throw std::length_error("NameTable::Insert");
        m_entries.push_back({static_cast<std::uint32_t>(m_text.size()),
                             static_cast<std::uint16_t>(key.size()), true, std::move(value)});
        m_text.append(key);
        at = static_cast<std::uint32_t>(m_entries.size());
        ++m_count;
        return {&m_entries.back().value, true};
    }

    // Removes the key, when the table holds it.
    void Remove(std::string_view key) {
        if (m_slots.empty()) return;
        const std::uint32_t entry = m_slots[SlotOf(key)];
        if (entry == 0 || !m_entries[entry - 1].present) return;
        m_entries[entry - 1].present = false;
        --m_count;
    }

private:
    // At most 7 entries for each 10 slots.
    static constexpr std::size_t kLoadNumerator = 7;
    static constexpr std::size_t kLoadDenominator = 10;

    // Far above a name's 255 bytes; a short size keeps an entry of a name's
    // state in 8 bytes.
    static constexpr std::size_t kLongestKey = 0xffff;

    struct Entry {
        std::uint32_t at;  // in m_text
        std::uint16_t size;
        bool present;
        Value value;
    };

    static std::size_t SlotsFor(std::size_t n) {
        std::size_t slots = 16;
        while (n * kLoadDenominator > slots * kLoadNumerator) slots *= 2;
        return slots;
    }

    std::string_view TextOf(const Entry& entry) const {
        return std::string_view(m_text).substr(entry.at, entry.size);
    }

    // The slot that holds the key, or the empty slot where it would go
    // (linear probing over a power-of-two table).
    std::uint32_t SlotOf(std::string_view key) const {
        if (m_slots.empty()) return 0;
        const std::size_t mask = m_slots.size() - 1;
        std::size_t slot = std::hash<std::string_view>{}(key)&mask;
        while (m_slots[slot] != 0 && TextOf(m_entries[m_slots[slot] - 1]) != key)
            slot = (slot + 1) & mask;
        return static_cast<std::uint32_t>(slot);
    }

    void Rehash(std::size_t slots) {
        m_slots.assign(slots, 0);
        const std::size_t mask = slots - 1;
        for (std::size_t e = 0; e < m_entries.size(); ++e) {
            std::size_t slot = std::hash<std::string_view>{}(TextOf(m_entries[e])) & mask;
            while (m_slots[slot] != 0) slot = (slot + 1) & mask;
            m_slots[slot] = static_cast<std::uint32_t>(e + 1);
        }
    }

    std::string m_text;
    std::vector<Entry> m_entries;
    std::vector<std::uint32_t> m_slots;  // entry + 1; 0: empty
    std::size_t m_count = 0;             // entries present
};

}  // namespace tolvane
