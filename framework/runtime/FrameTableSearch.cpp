#include "FrameTableSearch.h"

#include <string.h>

namespace {

// Pointer encodings (DW_EH_PE_*): a format in the low four bits, what it is
// relative to in the next three.
constexpr unsigned formatBits = 0x0f;
constexpr unsigned applicationBits = 0x70;
constexpr unsigned absolutePointer = 0x00;
constexpr unsigned unsigned4 = 0x03;
constexpr unsigned signed4 = 0x0b;
constexpr unsigned relativeToPlace = 0x10;
constexpr unsigned alignedPlace = 0x50;
// No encoding this search reads: the entry covers nothing.
constexpr unsigned unreadable = 0xff;

uint32_t Read4(const unsigned char* at)
{
    uint32_t value = 0;
    memcpy(&value, at, sizeof value);
    return value;
}

const unsigned char* SkipLeb128(const unsigned char* at)
{
    while ((*at++ & 0x80) != 0) {
    }
    return at;
}

// Bytes of a value in encoding, or 0 for one not read here.
unsigned EncodedSize(unsigned encoding)
{
    if ((encoding & applicationBits) == alignedPlace)
        return 0;
    switch (encoding & formatBits) {
    case absolutePointer:
        return sizeof(uintptr_t);
    case unsigned4:
    case signed4:
        return 4;
    default:
        return 0;
    }
}

// The value at at in encoding, whose size EncodedSize has said; false for an
// application not read here.
bool ReadEncoded(unsigned encoding, const unsigned char* at, uintptr_t* value)
{
    switch (encoding & formatBits) {
    case absolutePointer:
        memcpy(value, at, sizeof *value);
        break;
    case unsigned4:
        *value = Read4(at);
        break;
    default:
        *value = static_cast<uintptr_t>(static_cast<intptr_t>(static_cast<int32_t>(Read4(at))));
        break;
    }
    switch (encoding & applicationBits) {
    case 0:
        return true;
    case relativeToPlace:
        *value += reinterpret_cast<uintptr_t>(at);
        return true;
    default:
        return false;
    }
}

// The encoding of the pointers in the FDEs of the CIE at cie: its 'R' in an
// augmentation that starts with 'z' (GCC's "zR", "zPLR"), absolute without
// augmentation, and unreadable for any other.
unsigned EntryEncoding(const unsigned char* cie)
{
    const unsigned char* at = cie + 8; // past the length and the CIE's id
    const unsigned version = *at++;
    const char* augmentation = reinterpret_cast<const char*>(at);
    at += strlen(augmentation) + 1;
    if (*augmentation == '\0')
        return absolutePointer;
    if (*augmentation != 'z')
        return unreadable;
    at = SkipLeb128(SkipLeb128(at)); // the code and data alignment factors
    at = version == 1 ? at + 1 : SkipLeb128(at); // the return address's register
    at = SkipLeb128(at); // the length of the augmentation's data
    for (const char* letter = augmentation + 1; *letter != '\0'; ++letter) {
        switch (*letter) {
        case 'R':
            return *at;
        case 'P': {
            const unsigned size = EncodedSize(*at);
            if (size == 0)
                return unreadable;
            at += 1 + size;
            break;
        }
        case 'L':
            ++at;
            break;
        case 'S': // a signal frame: no data
            break;
        default:
            return unreadable;
        }
    }
    return absolutePointer;
}

} // namespace

const void* FindFrameEntry(const unsigned char* table, uintptr_t pc, void* textBase, void* dataBase,
                           FrameBases* bases)
{
    for (const unsigned char* entry = table;; ) {
        const uint32_t length = Read4(entry);
        // 0 ends the table; the 64-bit form, which GCC never writes for
        // these programs, is not read.
        if (length == 0 || length == 0xffffffff)
            return nullptr;
        const uint32_t cieOffset = Read4(entry + 4);
        if (cieOffset != 0) {
            const unsigned encoding = EntryEncoding(entry + 4 - cieOffset);
            const unsigned size = EncodedSize(encoding);
            uintptr_t begin = 0;
            uintptr_t range = 0;
            // An FDE of code the linker dropped starts at 0; the range is a
            // plain length.
            if (size != 0 && ReadEncoded(encoding, entry + 8, &begin) &&
                ReadEncoded(encoding & formatBits, entry + 8 + size, &range) && begin != 0 && pc - begin < range) {
                bases->textBase = textBase;
                bases->dataBase = dataBase;
                bases->function = reinterpret_cast<void*>(begin);
                return entry;
            }
        }
        entry += 4 + length;
    }
}
