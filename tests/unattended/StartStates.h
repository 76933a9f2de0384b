#pragma once

// The starting states of the registry from which runs of the utility are cut
// short or run side by side, and the checks that every such run must pass.
#include <windows.h>

#include <array>
#include <string>
#include <vector>

#include "engine/FileTypes.h"
#include "RegistrySandbox.h"

// One type's part of a starting state.
struct TypeStart {
    std::vector<RegEntry> entries;
    // The extension's default value from before the editor took it over, if
    // it had one: it must always be in the default value or in the backup.
    std::vector<RegEntry> previous;
    // Other programs' entries, which must never change.
    std::vector<RegEntry> others;
};

// The 64-bit build runs every case of the matrices of runs; the 32-bit one,
// whose programs run under emulation here at several times the cost of each
// of their many runs, runs the few that each matrix names.
constexpr bool everyCase = sizeof(void*) == 8;

struct StartState {
    const char* name;
    std::array<TypeStart, managedTypeCount> types;
};

std::vector<StartState> StartStates();

// Every entry of the state, for RegistrySandbox::Reset.
std::vector<RegEntry> Entries(const StartState& state);

// Nothing lost, nothing broken, nothing of another program's changed: fails
// the test, with dump, where root shows otherwise.
void CheckWhole(HKEY root, const StartState& state, const std::string& dump);

// The lines of a dump that belong to type's extension key and ProgID key;
// with a null type, the lines of every other key.
std::string PartOf(const std::string& dump, const ZFileType* type);
std::string PartOf(const std::string& dump, const ZFileType& type);
