#pragma once

// Makes the program fail outright, as GLYPHASSOC_SEAM_FAILURE says:
//   "throw"              an exception that nothing catches;
//   "abort"              the run-time's abort;
//   "fault"              an access violation;
//   "invalid parameter"  a C run-time function of msvcrt.dll given one;
//   "pure call"          a call of a pure virtual function, as a call through
//                        an object under construction or destruction makes.
// Another word fails nothing.
void FailAsSteered();
