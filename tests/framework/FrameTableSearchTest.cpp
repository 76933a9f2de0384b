// FindFrameEntry: the walk through an unwind table that the 32-bit programs
// on the framework make for each frame, over tables written here in the
// forms GCC writes (and in some it does not, which cover nothing).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/FrameTableSearch.h"

namespace {

// Pointer encodings, as the table writes them.
constexpr uint8_t absolute = 0x00;
constexpr uint8_t unsigned2 = 0x02;
constexpr uint8_t unsigned4 = 0x03;
constexpr uint8_t signed4 = 0x0b;
constexpr uint8_t relative = 0x10;
constexpr uint8_t textRelative = 0x20;
constexpr uint8_t aligned = 0x50;
constexpr uint8_t indirect = 0x80;

// An .eh_frame written in place, at an address that does not move, so that
// relative pointers can be written as they are read.
class TableWriter {
public:
    TableWriter() { bytes.reserve(4096); }

    // A CIE with augmentation and, after a 'z', the pointer encoding of its
    // FDEs ('R') and a personality routine in GCC's encoding ('P'); returns
    // where it starts.
    size_t Cie(const std::string& augmentation, uint8_t fdeEncoding, int version = 1)
    {
        const size_t start = StartEntry();
        Put4(0);
        Put(static_cast<uint8_t>(version));
        for (const char letter : augmentation)
            Put(static_cast<uint8_t>(letter));
        Put(0);
        Put(1);    // code alignment
        Put(0x7c); // data alignment, -4
        Put(8);    // the return address's register
        if (!augmentation.empty() && augmentation[0] == 'z') {
            const size_t lengthAt = bytes.size();
            Put(0);
            for (const char letter : augmentation.substr(1)) {
                if (letter == 'P') {
                    Put(indirect | relative | signed4);
                    Put4(0x1234);
                } else if (letter == 'L') {
                    // Not the FDEs' encoding (GCC writes the same one), so
                    // that a walk must find the 'R' byte itself.
                    Put(absolute);
                } else if (letter == 'R') {
                    Put(fdeEncoding);
                }
            }
            bytes[lengthAt] = static_cast<uint8_t>(bytes.size() - lengthAt - 1);
        }
        EndEntry(start);
        return start;
    }

    // An FDE of cie covering [begin, begin + range), in encoding.
    size_t Fde(size_t cie, uint8_t encoding, uintptr_t begin, uintptr_t range)
    {
        const size_t start = StartEntry();
        Put4(static_cast<uint32_t>(bytes.size() - cie));
        const uintptr_t place = Address() + bytes.size();
        PutEncoded(encoding, (encoding & 0x70) == relative ? begin - place : begin);
        PutEncoded(encoding & 0x0f, range);
        if (encoding != absolute)
            Put(0); // the length of the augmentation's data
        EndEntry(start);
        return start;
    }

    const unsigned char* Finish()
    {
        Put4(0);
        EXPECT_LE(bytes.size(), bytes.capacity()) << "the table moved while written";
        return bytes.data();
    }

    uintptr_t Address() const { return reinterpret_cast<uintptr_t>(bytes.data()); }
    const unsigned char* At(size_t offset) const { return bytes.data() + offset; }

private:
    void Put(uint8_t byte) { bytes.push_back(byte); }
    void Put4(uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            Put(static_cast<uint8_t>(value >> shift));
    }
    void PutEncoded(uint8_t encoding, uintptr_t value)
    {
        const int size = (encoding & 0x0f) == absolute ? static_cast<int>(sizeof value)
                         : (encoding & 0x0f) == unsigned2 ? 2
                                                           : 4;
        for (int byte = 0; byte < size; ++byte)
            Put(static_cast<uint8_t>(value >> (8 * byte)));
    }
    size_t StartEntry()
    {
        const size_t start = bytes.size();
        Put4(0); // the length, known at the end
        return start;
    }
    void EndEntry(size_t start)
    {
        const auto length = static_cast<uint32_t>(bytes.size() - start - 4);
        std::memcpy(&bytes[start], &length, sizeof length);
    }

    std::vector<unsigned char> bytes;
};

TEST(FrameTableSearchTest, FindsTheEntryThatCoversAnAddressInEachFormGccWrites)
{
    TableWriter table;
    // Code near the table for the relative pointers, which hold 4 bytes;
    // the others hold small addresses.
    const uintptr_t code = table.Address() + 0x10000;
    const size_t plain = table.Cie("", 0);
    // The linker leaves the FDE of code it dropped, starting at 0: it
    // covers nothing, however long.
    table.Fde(plain, absolute, 0, UINTPTR_MAX);
    const size_t first = table.Fde(plain, absolute, 0x9000, 0x20);
    const size_t functions = table.Cie("zR", relative | signed4);
    const size_t relativeEntry = table.Fde(functions, relative | signed4, code + 0x1000, 0x100);
    const size_t handlers = table.Cie("zPLR", relative | signed4);
    const size_t withHandler = table.Fde(handlers, relative | signed4, code + 0x2000, 0x10);
    const size_t third = table.Cie("zR", unsigned4, 3);
    const size_t fourBytes = table.Fde(third, unsigned4, 0x7000, 0x40);
    const size_t last = table.Fde(functions, relative | signed4, code + 0x3000, 8);
    const unsigned char* start = table.Finish();

    struct Case {
        const char* name;
        uintptr_t pc;
        const unsigned char* entry; // nullptr: none covers pc
        uintptr_t function;
    } const cases[] = {
        {"absolute, first byte", 0x9000, table.At(first), 0x9000},
        {"absolute, last byte", 0x901f, table.At(first), 0x9000},
        {"absolute, just past", 0x9020, nullptr, 0},
        {"relative, first byte", code + 0x1000, table.At(relativeEntry), code + 0x1000},
        {"relative, last byte", code + 0x10ff, table.At(relativeEntry), code + 0x1000},
        {"relative, just before", code + 0xfff, nullptr, 0},
        {"relative, just past", code + 0x1100, nullptr, 0},
        {"with a personality routine", code + 0x2008, table.At(withHandler), code + 0x2000},
        {"4 bytes, version 3", 0x7020, table.At(fourBytes), 0x7000},
        {"last before the end", code + 0x3007, table.At(last), code + 0x3000},
        {"past the last", code + 0x3008, nullptr, 0},
        {"address 0", 0, nullptr, 0},
    };
    for (const Case& row : cases) {
        FrameBases bases = {};
        int textBase = 0;
        int dataBase = 0;
        const void* found = FindFrameEntry(start, row.pc, &textBase, &dataBase, &bases);
        EXPECT_EQ(static_cast<const void*>(row.entry), found) << row.name;
        if (row.entry != nullptr && found == row.entry) {
            EXPECT_EQ(row.function, reinterpret_cast<uintptr_t>(bases.function)) << row.name;
            EXPECT_EQ(&textBase, bases.textBase) << row.name;
            EXPECT_EQ(&dataBase, bases.dataBase) << row.name;
        }
    }
}

// A CIE this walk does not read leaves its FDEs covering nothing (the
// unwinder then finds no handler and the program ends through
// std::terminate); the entries after them are still found.
TEST(FrameTableSearchTest, EntriesInAnEncodingItDoesNotReadCoverNothing)
{
    struct Case {
        const char* name;
        std::string augmentation;
        uint8_t encoding;
    } const cases[] = {
        {"relative to the text", "zR", textRelative | unsigned4},
        {"aligned", "zR", aligned},
        {"2 bytes", "zR", unsigned2},
        {"omitted", "zR", 0xff},
        {"an old augmentation", "eh", absolute},
        {"an unknown letter", "zXR", relative | signed4},
    };
    for (const Case& row : cases) {
        TableWriter table;
        const uintptr_t code = table.Address() + 0x10000;
        const size_t refused = table.Cie(row.augmentation, row.encoding);
        table.Fde(refused, row.encoding, 0x5000, 0x100);
        const size_t functions = table.Cie("zR", relative | signed4);
        const size_t after = table.Fde(functions, relative | signed4, code, 0x10);
        const unsigned char* start = table.Finish();
        FrameBases bases = {};
        EXPECT_EQ(nullptr, FindFrameEntry(start, 0x5010, nullptr, nullptr, &bases)) << row.name;
        EXPECT_EQ(static_cast<const void*>(table.At(after)), FindFrameEntry(start, code + 4, nullptr, nullptr, &bases))
            << row.name;
    }
}

} // namespace
