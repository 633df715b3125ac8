/*
 * Checks takeFrontEndChoice against a table of command lines and QUELL_FRONT_END values: the kind
 * it returns, and the argc and argv it leaves behind.
 */
#include "platform/host/launcher.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace host {
namespace {

struct Case {
    std::vector<std::string> arguments;
    const char* environment;  // QUELL_FRONT_END, or null for unset
    FrontEndKind kind;
    std::vector<std::string> left;  // what the program sees
};

TEST(FrontEndChoice, WindowOptionIsTakenOutBeforeTheProgramSeesItsCommandLine) {
    // The option wins over the variable, even over "terminal"; a repeated option is removed each
    // time; near misses such as -window and --windows stay in place; an empty variable gives the
    // terminal.
    const Case cases[] = {
        {{"quiro", "ODE.QSG"}, nullptr, FrontEndKind::Terminal, {"quiro", "ODE.QSG"}},
        {{"quiro", "--window", "ODE.QSG"}, nullptr, FrontEndKind::Window, {"quiro", "ODE.QSG"}},
        {{"quiro", "ODE.QSG", "--window", "-R", "--window"}, nullptr, FrontEndKind::Window, {"quiro", "ODE.QSG", "-R"}},
        {{"quell"}, "window", FrontEndKind::Window, {"quell"}},
        {{"quell", "--window"}, "terminal", FrontEndKind::Window, {"quell"}},
        {{"quell", "-window", "--windows"}, "", FrontEndKind::Terminal, {"quell", "-window", "--windows"}},
    };
    const char* saved = std::getenv("QUELL_FRONT_END");
    // Copied, because the setenv and unsetenv calls below may invalidate the pointer from getenv.
    const std::string kept = saved ? saved : "";
    for (const Case& c : cases) {
        if (c.environment)
            setenv("QUELL_FRONT_END", c.environment, 1);
        else
            unsetenv("QUELL_FRONT_END");
        // argv points into these strings, so they must stay unchanged until the comparisons are
        // done.
        std::vector<std::string> texts = c.arguments;
        std::vector<char*> argv;
        for (std::string& text : texts) argv.push_back(text.data());
        argv.push_back(nullptr);
        int argc = int(texts.size());
        EXPECT_EQ(takeFrontEndChoice(argc, argv.data()), c.kind) << c.arguments.size() << " arguments";
        std::vector<std::string> left(argv.begin(), argv.begin() + argc);
        EXPECT_EQ(left, c.left);
        // As for main, a null pointer must follow the last argument that is left.
        EXPECT_EQ(argv[size_t(argc)], nullptr);
    }
    if (saved)
        setenv("QUELL_FRONT_END", kept.c_str(), 1);
    else
        unsetenv("QUELL_FRONT_END");
}

}  // namespace
}  // namespace host
