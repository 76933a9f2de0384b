#pragma once

#include <windows.h>

#include <vector>

// Values and key trees below an open root key, in the registry's 64-bit view
// (RegistryFunctions.cpp says why). Each call opens what it needs and closes
// it again; the root is never closed. Results are 1 for success
// and 0 for failure, when GetLastError tells why. A null value name means the
// key's default value.

// A value as the registry stores it: its type and its bytes.
struct RegValue {
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

// Stores text as a REG_SZ value, creating root\subKey and every missing key on
// the way. A null text stores the empty string.
int WriteRegString(HKEY root, const wchar_t* subKey, const wchar_t* valueName, const wchar_t* text);

// Reads a value's data as UTF-16 text into buffer, whatever its registry type.
// Data of more than maxChars characters is refused. Data that fills all
// maxChars characters gets no terminator, so pass a buffer with a zeroed tail
// beyond maxChars. On 0 the buffer holds defaultText cut to maxChars - 1
// characters (empty for null; always empty for a null subKey), and
// GetLastError tells why: ERROR_FILE_NOT_FOUND when the key or value is missing.
int ReadRegString(HKEY root, const wchar_t* subKey, const wchar_t* valueName, wchar_t* buffer, int maxChars,
                  const wchar_t* defaultText);

// Removes one value from root\subKey. On 0 GetLastError tells why:
// ERROR_FILE_NOT_FOUND when the key or value is missing.
int DeleteRegValue(HKEY root, const wchar_t* subKey, const wchar_t* valueName);

// Removes root\subKey with every key below it; 1 when root\subKey itself went.
// On 0 GetLastError tells why: ERROR_FILE_NOT_FOUND when it is missing.
int DeleteRegKeyTree(HKEY root, const wchar_t* subKey);

// Removes root\parentKey\childKey with every key below it. A null parentKey
// means the root itself; a null or empty childKey means root\parentKey. A call
// that names neither would remove the root's whole contents and is refused.
int DeleteRegSubKeyTree(HKEY root, const wchar_t* parentKey, const wchar_t* childKey);

// Removes root\subKey, value and key in one step, when it holds no subkey and
// no value but valueName (null: the default value), which it may lack. On 0
// GetLastError tells why: ERROR_FILE_NOT_FOUND when the key is missing,
// ERROR_DIR_NOT_EMPTY when it holds more.
int DeleteRegKeyIfOnly(HKEY root, const wchar_t* subKey, const wchar_t* valueName);

// Reads a value's type and bytes exactly as stored, when they take at most
// maxBytes. On 0 GetLastError tells why: ERROR_FILE_NOT_FOUND when the key or
// value is missing, ERROR_MORE_DATA when the value holds more than maxBytes.
int ReadRegValue(HKEY root, const wchar_t* subKey, const wchar_t* valueName, DWORD maxBytes, RegValue& value);

// Stores value with exactly its type and bytes, creating root\subKey and every
// missing key on the way.
int WriteRegValue(HKEY root, const wchar_t* subKey, const wchar_t* valueName, const RegValue& value);
