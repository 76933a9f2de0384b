// CreateEx in a program whose instance handle was never set: fetching the
// handle throws, and CreateEx answers false without letting the exception
// out, also when it runs inside a window procedure.
#include <gtest/gtest.h>

#include <string>

#include "ChildProcess.h"

namespace {

TEST(CreateExWithoutInstanceTest, AnswersFalseAndNothingEscapes)
{
    std::string output;
    const long exitCode = RunProgram(ProgramFolder() + L"helper_no_instance.exe", L"helper_no_instance", &output);
    EXPECT_EQ(0, exitCode) << output;
    EXPECT_EQ("instance handle unset\n"
              "direct: false\n"
              "inside a window procedure: false\n",
              output);
}

} // namespace
