// The search of a DWARF unwind table (.eh_frame) for the entry that covers
// a code address, as GCC's 32-bit unwinder asks for it (FrameTables.cpp).
// Apart from the registry so that the tests can search tables of their own.
#pragma once

#include <stdint.h>

// What the unwinder learns beside the entry, laid out as its dwarf_eh_bases.
struct FrameBases {
    void* textBase;
    void* dataBase;
    void* function; // the start of the code the entry covers
};

// The frame description entry (FDE) of the table at table, which ends with
// a length of 0, that covers pc, or nullptr; fills bases when found. An
// entry whose pointers come in an encoding other than GCC's (absolute, or
// relative to where they are written, in 4 bytes or a pointer's size), or
// whose CIE it cannot read, covers nothing.
const void* FindFrameEntry(const unsigned char* table, uintptr_t pc, void* textBase, void* dataBase,
                           FrameBases* bases);
