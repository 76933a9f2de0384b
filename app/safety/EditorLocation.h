#pragma once

#include <windows.h>

#include "ZString.h"

// An association makes every user's files open the editor's program, with
// the rights of whoever opens them. So the program, and every folder on its
// path, must be out of reach of all accounts but SYSTEM, Administrators and
// TrustedInstaller: one that could replace it would run its own program as
// each of the others.

// Where an object stands on the editor's path: the rights that let an
// account put a program of its own in the editor's place differ.
enum class ZPathPart {
    // The editor's file and the folder that holds it: writing the file, or
    // adding one beside it (a library that the editor loads from its own
    // folder comes first), replaces what runs.
    editorFile,
    editorFolder,
    // A folder above: adding to it changes nothing below; taking away or
    // renaming what is in it lets a folder of one's own stand in its place.
    folderAbove,
    // A link anywhere on the path (a junction, a symbolic link, a volume's
    // mount point): rewriting it (its data or attributes, FSCTL_SET_REPARSE_POINT)
    // sends the path elsewhere, as taking it away does.
    link
};

// What an object's owner and DACL leave open to other accounts.
enum class ZExposure {
    none,
    owner,   // the owner is not one of the trusted, and may always rewrite the DACL
    allowed, // an ACE grants an untrusted account rights that count
    noDacl   // a null DACL: everyone may do everything
};

struct ZObjectJudgement {
    ZExposure exposure = ZExposure::none;
    PSID account = nullptr; // the owner, or the ACE's account (null: any account); inside the DACL or descriptor
    DWORD access = 0;       // the rights of the ACE that count
};

// Judges one object's security: its owner and the allow ACEs that apply to
// the object itself. Deny ACEs are left out, which may call an object open
// that they close, never the other way.
ZObjectJudgement JudgeObjectSecurity(PSID owner, const ACL* dacl, ZPathPart part);

// Where the editor is, judged as Windows will run it. The path is opened and
// taken as its final path, every link on it resolved: the editor must be a
// file on a local fixed drive (not a share, a removable or a network drive,
// whose files other machines write). Then every object on the
// final path, and where the path itself differs, every object on it too,
// each opened as itself (a link is not followed), is judged from the file up
// to the root until one is open to other accounts or cannot be read. A link
// is judged as itself, with the rights that rewrite it; its target is on the
// final path. So a link that only the trusted ones can change is accepted
// when its target, and everything on the way there, is safe too. What runs
// later passes only through the final path, which the association names;
// the links on the utility's own path are judged so that an install that
// another account could send elsewhere is refused. Where Windows keeps no
// file security (Wine), only the objects' security is left out.
struct ZEditorLocation {
    bool safe = true;
    ZString object; // the file or folder that is not safe
    ZString reason; // why, as the log says it: "is owned by S-1-5-21-...-1001"
    ZString path;   // the final path that was judged, without "\\?\"; what the association stores
};
ZEditorLocation CheckEditorLocation(const ZString& editorPath);
