#pragma once

#include "AssociationRequest.h"

// What a command line asks of a run.
enum class ZRunKind {
    dialog,    // no option of a run without the dialog: the dialog runs
    request,   // associate and release as request says, without the dialog
    usage,     // "/?": the usage is printed, nothing else is done
    status,    // "/STATUS": what each type is now is printed, nothing else is done
    unreadable // a word that cannot be read (fault names it): nothing is done
};

// What a command line asks of a run, read from a whole process command line,
// the program's name first, split into words as Windows programs split theirs
// (CommandLineToArgvW): quotes group blanks into a word and are then dropped,
// so "/ASSOCIATE", "/LOG:C:\a b\x.log" and /LOG:"C:\a b\x.log" are read as
// their unquoted forms.
//
// The options of a run without the dialog begin with "/" or "-", their words
// in any case: "ASSOCIATE" and "RELEASE" for every managed type, or with
// ":<types>" for the extensions listed (separated by commas, with or without
// the dot); "LOG:<file>"; "STATUS"; "?" (or "HELP") for the usage, also
// behind two prefixes ("--help"). Options add up; a type named twice alike
// counts once. "STATUS" stands beside no request.
//
// The request is read strictly: beside "ASSOCIATE", "RELEASE" or "STATUS"
// every word must be one of the program's options ("HWND:<handle>", the
// dialog's, is one, and is ignored). A word that is none of the options but is close to
// one is a near miss, and makes the command line unreadable even where no
// request stands beside it; so is an option with a wrong value (an empty
// list or item, a type that is not managed, a type named both to associate
// and to release, a second "LOG"). A word is close to an option when,
// compared loosely (LooseUpper: case, full-width forms and look-alikes
// folded, invisible characters and typographic quotes left out):
// - it holds a control character or a quote, anywhere;
// - it is the option's name without a prefix, alone or before ":" or "=";
// - behind one prefix or more, its name (up to ":" or "=") is within one
//   slip of the option's name for every four letters of it, counting one
//   more (none for "?", one for LOG to STATUS, two for RELEASE and
//   ASSOCIATE; a slip: a character dropped, put in or changed, or two
//   neighbours swapped), begins with the option's name, or is the first
//   three letters or more of it.
// Without a request or a near miss the dialog runs, and every other word is
// left to it: it reads "HWND:" and ignores the rest.
class ZRunOptions {
public:
    explicit ZRunOptions(const wchar_t* commandLine);
    ~ZRunOptions();
    ZRunOptions(const ZRunOptions&) = delete;
    ZRunOptions& operator=(const ZRunOptions&) = delete;

    ZRunKind Kind() const { return kind; }
    // For ZRunKind::request: the types to associate and to release.
    const ZAssociationRequest& Request() const { return request; }
    // The file of "/LOG:<file>"; null without one.
    const wchar_t* LogPath() const { return logPath; }
    // For ZRunKind::unreadable: the first word that could not be read; null
    // when the command line could not be split into words (no memory).
    const wchar_t* Fault() const { return fault; }

private:
    wchar_t** words = nullptr; // the command line's, which the texts above point into
    ZRunKind kind = ZRunKind::dialog;
    ZAssociationRequest request;
    const wchar_t* logPath = nullptr;
    const wchar_t* fault = nullptr;
};

// The name of the index-th option of a run without the dialog, in upper
// case ("ASSOCIATE", "?"); null past the last.
const wchar_t* OptionName(size_t index);
