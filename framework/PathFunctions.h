#pragma once

// Path functions on NUL-terminated wide-character arrays. The backslash is
// the only separator; neither "/" nor ":" counts as one.

// The character after the last backslash, or path itself when there is none.
const wchar_t* FindFileNamePart(const wchar_t* path);
wchar_t* FindFileNamePart(wchar_t* path);

// Ends path after its last backslash (a path without one becomes empty). Returns 1.
int CutFileNamePart(wchar_t* path);

// The last "." of path when it lies in the file-name part, else null.
const wchar_t* FindExtensionPart(const wchar_t* path);
wchar_t* FindExtensionPart(wchar_t* path);

// Replaces the file name's extension, from its dot on, by extension (null:
// removes it), or appends extension when there is none. path is an array of
// MAX_PATH characters; when the result would not fit, path is left unchanged
// and the result is 0, else 1.
int ReplaceExtension(wchar_t* path, const wchar_t* extension);

// True for an existing file; a directory does not count.
bool IsExistingFile(const wchar_t* path);
