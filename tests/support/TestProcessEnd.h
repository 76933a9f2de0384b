#pragma once

// How a test program ends, whichever way it ends.

// Puts this process in a job that ends every program it starts, and theirs,
// when this process ends: a test program that is killed (on a time-out)
// leaves none of them running, holding files or windows that the next test
// program would meet. Wine starts a program's children detached from it, so
// nothing else reaches them. Where no job can be had nothing changes.
void EndChildrenWithThisProcess();

// Leaves "started" in the file that GLYPHASSOC_EXIT_CODE_FILE names, when it
// names one; called first thing in main. A program that ends before it got
// here ran none of its tests: whatever ended it was the loader's start of the
// process, not a test, and the program that runs this one can tell the two
// apart.
void RecordStart();

// Leaves exitCode in the same file, in place of the mark: the program that
// runs this one reads it if this process is killed after it has finished its
// work (Wine ends a process that is slow to end a second after it asked to,
// which under emulation on a loaded machine is seen to happen).
void RecordExitCode(int exitCode);
