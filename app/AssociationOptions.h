#pragma once

#include "AssociationRequest.h"

class ZCommandLine;

// What the command line asks for without the dialog.
enum class ZOptionsRequest {
    none,      // no "ASSOCIATE" or "RELEASE" option: the dialog runs
    read,      // the request to carry out
    unreadable // a type that is not managed, an empty list or item, or a
               // type named both to associate and to release
};

// Reads the options "ASSOCIATE" and "RELEASE", for every managed type, and
// "ASSOCIATE:<types>" and "RELEASE:<types>", for the extensions listed
// (separated by commas, with or without the dot). Words and extensions match
// with the letters in any case. Options add up; a type named twice alike is
// named once. Other options are not looked at. request is filled in only for
// ZOptionsRequest::read.
ZOptionsRequest RequestFromOptions(const ZCommandLine& commandLine, ZAssociationRequest& request);
