#pragma once

#include <cstddef>
#include <vector>

// A small table from keys to values, each key at most once, for the
// process-wide tables that hold a handful of entries at a time: a search
// through so few beats a tree, and keeps the tree's code out of the program.
// Entries are in no particular order. A pointer that Find gives stays valid
// only until the table next changes.
template <typename Key, typename Value>
class ZTable {
public:
    struct Entry {
        Key key;
        Value value;
    };

    // The value stored under key, or null when there is none.
    Value* Find(Key key)
    {
        for (Entry& entry : entries) {
            if (entry.key == key)
                return &entry.value;
        }
        return nullptr;
    }

    const Value* Find(Key key) const { return const_cast<ZTable*>(this)->Find(key); }

    // Stores value under key, in place of what was stored there.
    void Set(Key key, Value value)
    {
        if (Value* stored = Find(key))
            *stored = value;
        else
            entries.push_back(Entry{key, value});
    }

    // Takes the entry of key out; false when there was none.
    bool Erase(Key key)
    {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].key == key) {
                EraseAt(i);
                return true;
            }
        }
        return false;
    }

    // Takes out every entry whose value is value.
    void EraseValue(Value value)
    {
        for (std::size_t i = 0; i < entries.size();) {
            if (entries[i].value == value)
                EraseAt(i);
            else
                ++i;
        }
    }

    bool Empty() const { return entries.empty(); }
    std::size_t Size() const { return entries.size(); }
    typename std::vector<Entry>::const_iterator begin() const { return entries.begin(); }
    typename std::vector<Entry>::const_iterator end() const { return entries.end(); }

private:
    // The last entry takes the place of the one taken out: order plays no part.
    void EraseAt(std::size_t i)
    {
        entries[i] = entries.back();
        entries.pop_back();
    }

    std::vector<Entry> entries;
};
