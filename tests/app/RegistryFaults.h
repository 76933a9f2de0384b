#pragma once

#include <string>
#include <vector>

// Makes one registry call of this program fail on request. The advapi32
// entries of the program's own import address table are replaced by counting
// wrappers, so the code under test runs unchanged and calls the registry
// through the same entries; the wrappers pass every call on until armed.
namespace RegistryFaults {

// Patches the import table once; returns the functions that were patched.
std::vector<std::string> Install();

// From now on counts the wrapped calls; the failAt-th (1-based) fails with
// ERROR_ACCESS_DENIED without reaching the registry. 0 fails none.
void Arm(int failAt);

// Stops counting and failing; returns the number of calls counted.
int Disarm();

} // namespace RegistryFaults
