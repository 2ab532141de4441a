/*
 * Runs argument lists through CommandLine::answerInformational and checks both parts of its
 * answer: whether the program ends there, and what was written to the stream. A Case pairs the
 * arguments with the expected kind of output, and the single test body switches on that kind.
 * Arguments that ask for nothing must leave the stream empty and let the program go on.
 */
#include "app/commandline.h"

#include "core/appmodel.h"

#include <gtest/gtest.h>

namespace {

enum class Printed { nothing, version, help };

// The name becomes the test's suffix, so it must be unique and made of letters, digits or
// underscores. The arguments start with the program's own name, as in argv.
struct Case {
    const char* name;
    QStringList arguments;
    Printed printed;
};

class CommandLineTest : public testing::TestWithParam<Case> {};

TEST_P(CommandLineTest, AnswersOnlyWhatItIsAskedFor) {
    QString printed;
    QTextStream out(&printed);
    const bool ends = CommandLine::answerInformational(GetParam().arguments, out);
    // QTextStream buffers its output. Without the flush the string could still be empty, and the
    // "nothing" cases would pass whatever had been written.
    out.flush();
    switch (GetParam().printed) {
    case Printed::nothing:
        EXPECT_FALSE(ends);
        EXPECT_TRUE(printed.isEmpty()) << printed.toStdString();
        break;
    case Printed::version:
        EXPECT_TRUE(ends);
        EXPECT_EQ(printed, "Pennyloft " + AppModel::appVersionString() + "\n");
        break;
    case Printed::help:
        EXPECT_TRUE(ends);
        EXPECT_TRUE(printed.startsWith("Usage: ")) << printed.toStdString();
        EXPECT_TRUE(printed.contains("--version")) << printed.toStdString();
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTest,
    testing::Values(Case{"none", {"pennyloft"}, Printed::nothing},
                    Case{"longVersion", {"pennyloft", "--version"}, Printed::version},
                    Case{"shortVersion", {"pennyloft", "-v"}, Printed::version},
                    Case{"longHelp", {"pennyloft", "--help"}, Printed::help},
                    Case{"shortHelp", {"pennyloft", "-h"}, Printed::help},
                    // Qt's own options and the timing switch are not ours to refuse or to misread.
                    Case{"qtOptions", {"pennyloft", "-reverse", "-platform", "xcb"}, Printed::nothing},
                    Case{"timingSwitch", {"pennyloft", "-KestrelTreePerf"}, Printed::nothing},
                    Case{"helpAmongOthers", {"pennyloft", "-reverse", "--help"}, Printed::help}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
