#pragma once

// Writes the short usage (the options and the exit codes) to standard output
// when the caller gave one; otherwise nowhere. It never shows a window.
void PrintUsage();
