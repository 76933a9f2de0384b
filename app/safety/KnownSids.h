#pragma once

#include <windows.h>

#include <string.h>

// A SID of up to six sub-authorities, laid out as Windows lays out a SID:
// the well-known accounts that the safety checks name, written out, as
// CreateWellKnownSid would cost an import and a buffer for each.
struct KnownSid {
    BYTE revision;
    BYTE subAuthorityCount;
    BYTE authority[6];
    DWORD subAuthority[6];
};

inline constexpr KnownSid localSystem = {1, 1, {0, 0, 0, 0, 0, 5}, {18}};
// BUILTIN\Administrators (S-1-5-32-544).
inline constexpr KnownSid administrators = {1, 2, {0, 0, 0, 0, 0, 5}, {32, 544}};

// True when sid is the known one.
inline bool IsSid(PSID sid, const KnownSid& known)
{
    const auto* bytes = static_cast<const BYTE*>(sid);
    return bytes[1] == known.subAuthorityCount && !memcmp(sid, &known, 8 + 4 * known.subAuthorityCount);
}

// The known SID as the system's functions take one.
inline PSID AsSid(const KnownSid& known)
{
    return const_cast<KnownSid*>(&known);
}
