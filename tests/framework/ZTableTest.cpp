// ZTable: the small table behind the process-wide tables, held to a
// std::map through long runs of its operations, and taking out by value.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "ZTable.h"

namespace {

int objects[4];

using Table = ZTable<int, int*>;

// Every key of 0..keys-1 finds in the table what it finds in the model, and
// the table lists each of its entries once.
void ExpectSameEntries(const Table& table, const std::map<int, int*>& model, int keys)
{
    ASSERT_EQ(model.size(), table.Size());
    EXPECT_EQ(model.empty(), table.Empty());
    for (int key = 0; key < keys; ++key) {
        const auto expected = model.find(key);
        int* const* found = table.Find(key);
        if (expected == model.end()) {
            EXPECT_EQ(nullptr, found) << "key " << key;
        } else {
            ASSERT_NE(nullptr, found) << "key " << key;
            EXPECT_EQ(expected->second, *found) << "key " << key;
        }
    }
    std::map<int, int*> listed;
    for (const Table::Entry& entry : table)
        EXPECT_TRUE(listed.emplace(entry.key, entry.value).second) << "key " << entry.key << " listed twice";
    EXPECT_EQ(model, listed);
}

TEST(ZTableTest, KeepsTheEntriesAMapWouldKeep)
{
    // Few keys and few values, so that every operation meets entries that
    // are there and entries that are not, and the table grows, empties and
    // grows again past the vector's first sizes.
    const int keys = 24;
    Table table;
    std::map<int, int*> model;
    std::uint32_t random = 12345;
    const auto next = [&random](std::uint32_t range) {
        random = random * 1103515245u + 12345u;
        return (random >> 16) % range;
    };
    for (int step = 0; step < 3000; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const int key = static_cast<int>(next(keys));
        int* const value = &objects[next(4)];
        switch (next(8)) {
        case 0:
            EXPECT_EQ(model.erase(key) == 1, table.Erase(key));
            break;
        case 1:
            for (auto entry = model.begin(); entry != model.end();)
                entry = entry->second == value ? model.erase(entry) : std::next(entry);
            table.EraseValue(value);
            break;
        default:
            model[key] = value;
            table.Set(key, value);
            break;
        }
        ExpectSameEntries(table, model, keys);
        if (HasFatalFailure())
            return;
    }
}

TEST(ZTableTest, EraseValueTakesOutEveryEntryThatNamesIt)
{
    int* const a = &objects[0];
    int* const b = &objects[1];
    struct Case {
        const char* name;
        std::vector<int*> values; // stored under the keys 0, 1, 2...
    };
    const Case cases[] = {
        {"empty", {}},
        {"only entry", {a}},
        {"none", {b, b}},
        {"every entry", {a, a, a}},
        {"first, whose place the last takes", {a, b, a}},
        {"last", {b, b, a}},
        {"first and last apart", {a, b, b, a}},
        {"alternating", {b, a, b, a, b, a}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table table;
        std::map<int, int*> kept;
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            table.Set(static_cast<int>(i), c.values[i]);
            if (c.values[i] != a)
                kept[static_cast<int>(i)] = c.values[i];
        }
        table.EraseValue(a);
        ExpectSameEntries(table, kept, static_cast<int>(c.values.size()));
    }
}

} // namespace
