// The registry of unwind tables and the search in it that GCC's 32-bit
// unwinder makes for each frame, in place of its own (unwind-dw2-fde.o,
// 10.7 KB), which sorts the tables into an index on the first search, and
// locks them for programs of many threads and many tables. A program on the
// framework has one table, its whole .eh_frame, which crtbegin.o registers
// before the program starts and takes back after it ends: a walk through it
// finds the entry of a frame with no memory and no lock. The x86_64
// unwinder goes through the system's tables.
// Defines every function of that object that a program reaches, so that it
// is never linked beside these: a definition made twice fails the link.
// Linked into each program as an object of its own (see zal_runtime).
#if defined(__i386__)

#include "FrameTableSearch.h"

namespace {

// A registered table, kept in the record its caller passes, which is GCC's
// struct object: six pointers at least, of which this takes four.
struct Registration {
    const unsigned char* table;
    void* textBase;
    void* dataBase;
    Registration* next;
};

// Changed only by crtbegin.o's calls, before and after the program's own
// code, so it needs no lock.
Registration* registered = nullptr;

} // namespace

extern "C" {

void __register_frame_info_bases(const void* table, void* record, void* textBase, void* dataBase)
{
    // An empty table (a length of 0 first) is not kept, as GCC's own does.
    if (table == nullptr || *static_cast<const uint32_t*>(table) == 0)
        return;
    auto* registration = static_cast<Registration*>(record);
    *registration = {static_cast<const unsigned char*>(table), textBase, dataBase, registered};
    registered = registration;
}

void __register_frame_info(const void* table, void* record)
{
    __register_frame_info_bases(table, record, nullptr, nullptr);
}

void* __deregister_frame_info_bases(const void* table)
{
    for (Registration** link = &registered; *link != nullptr; link = &(*link)->next) {
        Registration* registration = *link;
        if (registration->table == table) {
            *link = registration->next;
            return registration;
        }
    }
    return nullptr;
}

void* __deregister_frame_info(const void* table)
{
    return __deregister_frame_info_bases(table);
}

const void* _Unwind_Find_FDE(void* pc, FrameBases* bases)
{
    for (const Registration* registration = registered; registration != nullptr; registration = registration->next) {
        const void* entry = FindFrameEntry(registration->table, reinterpret_cast<uintptr_t>(pc),
                                           registration->textBase, registration->dataBase, bases);
        if (entry != nullptr)
            return entry;
    }
    return nullptr;
}

} // extern "C"

#endif
