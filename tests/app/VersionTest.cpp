#include "app/ProgramRun.h"

#include <gtest/gtest.h>

// The version a user reads is the one the project is built as, and the program
// prints it without a display, as it does its help.
TEST(Version, TheProgramPrintsTheProjectsVersionWithoutADisplay)
{
    const ProgramRun run = korviMonitor({"--version"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, QStringLiteral("korvi-monitor " KORVI_PROJECT_VERSION "\n"));
    EXPECT_EQ(run.errors, QString());
}
