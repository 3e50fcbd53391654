// The command line: each argument list read into what the program is asked to do.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

// Puts a program name in front, as a real argument list has one, so the cases list only what a
// user would type. The vector is a copy, so the insertion leaves the case's own list alone.
CommandLine read(std::vector<const char*> args) {
    args.insert(args.begin(), "quillmark");
    return readCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(CommandLine, ArgumentsBecomeARequest) {
    // windowed is compared only for RUN and named only for MISTAKE; in other rows they just fill
    // the field.
    struct Case {
        std::vector<const char*> args;
        Request request;
        bool windowed;
        std::string named;  // what the mistake's line must name
    };
    // The rows also settle precedence: a request for help wins over an unknown option before it,
    // the first of two unknown arguments is the one reported, and repeating --window changes
    // nothing. An empty argument is a mistake, not something to skip.
    const Case cases[] = {
        {{}, Request::RUN, false, ""},
        {{"--window"}, Request::RUN, true, ""},
        {{"--window", "--window"}, Request::RUN, true, ""},
        {{"--help"}, Request::HELP, false, ""},
        {{"-h"}, Request::HELP, false, ""},
        {{"--version"}, Request::VERSION, false, ""},
        {{"--window", "--version"}, Request::VERSION, true, ""},
        {{"--fullscreen"}, Request::MISTAKE, false, "'--fullscreen'"},
        {{"window"}, Request::MISTAKE, false, "'window'"},
        {{""}, Request::MISTAKE, false, "''"},
        {{"-x", "--window", "-y"}, Request::MISTAKE, true, "'-x'"},
        {{"--bogus", "--help"}, Request::HELP, false, ""},
    };
    for (const Case& c : cases) {
        std::string args;
        // The brackets make an empty argument visible in a failure message, as [].
        for (const char* a : c.args) args += std::string(" [") + a + "]";
        SCOPED_TRACE(args);
        const CommandLine line = read(c.args);
        EXPECT_EQ(line.request, c.request);
        if (c.request == Request::RUN) {
            EXPECT_EQ(line.windowed, c.windowed);
        }
        if (c.request == Request::MISTAKE) {
            EXPECT_NE(line.mistake.find(c.named), std::string::npos) << line.mistake;
            EXPECT_EQ(line.mistake.find('\n'), std::string::npos) << "one line";
        }
    }
}

TEST(CommandLine, HelpAndVersionSayWhatTheyShould) {
    const std::string usage = usageText();
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(usage.rfind("Usage: quillmark [--window]\n", 0), 0u);
    for (const char* option : {"--window", "--help", "--version"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    EXPECT_EQ(usage.back(), '\n');
    const std::string version = versionText();
    EXPECT_EQ(version.rfind("QUILLMARK issue 17 of 20-12-2009, version ", 0), 0u) << version;
    // The first line break must be the last character, so the version is a single, finished line.
    EXPECT_EQ(version.find('\n'), version.size() - 1);
}

}  // namespace
}  // namespace app
