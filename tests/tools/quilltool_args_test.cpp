// quilltool's command line as its manual page promises it: a wrong argument to any command is one
// line on standard error naming the command, with exit status 2; a file or content that cannot be
// used is exit status 1; numbers out of range are told their range; names are quoted alike.
#include "tools/quilltool_args.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/tools/tool_run.h"

namespace {

namespace fs = std::filesystem;

// Inputs in one directory, outputs aimed at another that must stay empty.
class QuilltoolArgs : public ::testing::Test {
protected:
    // The process id in the path keeps test processes running at the same time apart. Removing the
    // directory first clears what a crashed run with the same id may have left, which would
    // otherwise make the check for an empty output directory fail.
    void SetUp() override {
        root_ = fs::path("/tmp") / ("qm_args_" + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "out");
        fs::create_directories(root_ / "in");
        put("script.txt", "10 10 0 0\n");
        put("bad_script.txt", "10 10 0 0\n900 10 0 0\n");
        // This file and the next can be opened, so the failure has to come from their content,
        // unlike none.sid and none.xm, which are not created at all.
        put("not.sid", "PSIX this is no tune at all");
        put("not.xm", "Extended Module: but nothing else");
    }
    // The framework calls this even when an ASSERT has left the test body early, so the directory
    // goes away after failures too.
    void TearDown() override { fs::remove_all(root_); }
    void put(const std::string& name, const std::string& text) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before a test can hand it to the tool.
        std::ofstream(root_ / "in" / name, std::ios::binary) << text;
    }
    std::string in(const std::string& name) const { return (root_ / "in" / name).string(); }
    std::string out(const std::string& name) const { return (root_ / "out" / name).string(); }
    // Any entry counts, whatever its name, so a leftover temporary file fails the check just as a
    // finished picture or sound would.
    bool outputsEmpty() const { return fs::is_empty(root_ / "out"); }
    fs::path root_;
};

struct Case {
    std::vector<std::string> args;
    // Besides being compared with the exit status, this decides whether the line must carry the
    // hint to --help: 2 requires it, 1 forbids it.
    int status;
    std::vector<std::string> says;  // each must be in the one line on standard error
};

// Labels a failed check with the command line it came from. Arguments are not quoted, so an empty
// one shows only as a trailing or doubled space.
std::string joined(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& a : args) text += (text.empty() ? "" : " ") + a;
    return text;
}

TEST_F(QuilltoolArgs, EveryCommandRefusesBadArgumentsWithStatus2AndBadFilesWith1) {
    // All cases can share these two names because each case is refused and must leave neither file
    // behind.
    const std::string png = out("x.png"), wav = out("x.wav");
    const std::string script = in("script.txt");
    // Not const, because the --seconds cases are appended below.
    std::vector<Case> cases = {
        {{"nosuch"}, 2, {"quilltool: unknown command 'nosuch'"}},

        {{"pages"}, 2, {"quilltool pages: --json, --text or --html is required"}},
        {{"pages", "--xml"}, 2, {"unexpected argument '--xml'"}},
        {{"pages", "--text", "--page", "0"}, 2, {"--page takes 1 to 20"}},
        {{"pages", "--text", "--page", "21"}, 2, {"--page takes 1 to 20"}},
        {{"pages", "--text", "--page", "x"}, 2, {"--page takes 1 to 20"}},
        {{"pages", "--json", "--page", "3"}, 2, {"--page goes with --text"}},
        {{"pages", "--html"}, 2, {"--out DIR goes with --html"}},

        {{"asset", "--out", png}, 2, {"quilltool asset: no picture given"}},
        {{"asset", "skin1"}, 2, {"--out is required"}},
        {{"asset", "skin3", "--out", png}, 2, {"no picture is named 'skin3'"}},
        {{"asset", "skin1", "--out", png, "--scale", "0"}, 2, {"--scale takes 1 to 16"}},
        {{"asset", "skin1", "--out", png, "--scale", "17"}, 2, {"--scale takes 1 to 16"}},
        {{"asset", "skin1", "--out", png, "--scale", "2x"}, 2, {"--scale takes 1 to 16"}},

        {{"tune", "--out", wav}, 2, {"quilltool tune: no tune given"}},
        {{"tune", "1"}, 2, {"--out is required"}},
        {{"tune", "0", "--out", wav}, 2, {"the tune number takes 1 to 12"}},
        {{"tune", "13", "--out", wav}, 2, {"the tune number takes 1 to 12"}},
        {{"tune", "1", "2", "--out", wav}, 2, {"unexpected argument '2'"}},
        {{"tune", in("none.sid"), "--out", wav}, 1, {"cannot open '" + in("none.sid") + "'"}},
        {{"tune", in("not.sid"), "--out", wav}, 1, {"'" + in("not.sid") + "': not a PSID file"}},

        {{"song", "--out", wav}, 2, {"quilltool song: no song given"}},
        {{"song", "1"}, 2, {"--out is required"}},
        {{"song", "0", "--out", wav}, 2, {"the song number takes 1 to 4"}},
        {{"song", "5", "--out", wav}, 2, {"the song number takes 1 to 4"}},
        {{"song", "1", "--loud", "--out", wav}, 2, {"unexpected argument '--loud'"}},
        {{"song", in("none.xm"), "--out", wav}, 1, {"cannot open '" + in("none.xm") + "'"}},
        {{"song", in("not.xm"), "--out", wav}, 1, {"'" + in("not.xm") + "' is not a loadable"}},

        {{"pageframe", "--out", png}, 2, {"quilltool pageframe: --page is required"}},
        {{"pageframe", "--page", "1"}, 2, {"--out is required"}},
        {{"pageframe", "--page", "0", "--out", png}, 2, {"--page takes 1 to 20"}},
        {{"pageframe", "--page", "21", "--out", png}, 2, {"--page takes 1 to 20"}},
        {{"pageframe", "--page", "5", "--top", "100000", "--out", png}, 2,
         {"--top takes 0 to ", " on page 5"}},
        {{"pageframe", "--page", "5", "--top", "-1", "--out", png}, 2,
         {"--top takes 0 to ", " on page 5"}},
        {{"pageframe", "--page", "1", "--skin", "3", "--out", png}, 2, {"--skin takes 1 to 2"}},
        {{"pageframe", "--page", "1", "--offset", "13", "--out", png}, 2,
         {"--offset takes 0 to 12"}},
        {{"pageframe", "--page", "1", "--zoom", "2", "--out", png}, 2,
         {"unexpected argument '--zoom'"}},

        {{"frame", "--out", png}, 2, {"quilltool frame: no frame given"}},
        {{"frame", "movie", "--out", png}, 2, {"no frame is named 'movie'"}},
        {{"frame", "intro"}, 2, {"--out is required"}},
        {{"frame", "intro", "--time", "3601", "--out", png}, 2, {"--time takes 0 to 3600"}},
        {{"frame", "intro", "--time", "-1", "--out", png}, 2, {"--time takes 0 to 3600"}},
        {{"frame", "intro", "--script", script, "--out", png}, 2, {"belong to the reader"}},
        {{"frame", "reader", "--out", png}, 2, {"--script is required"}},
        {{"frame", "reader", "--script", script, "--time", "1", "--out", png}, 2,
         {"--time belongs to the intro"}},
        // The script presents one frame.
        {{"frame", "reader", "--script", script, "--at", "2", "--out", png}, 2,
         {"--at takes 1 to 1 with '" + script + "'"}},
        {{"frame", "reader", "--script", script, "--at", "0", "--out", png}, 2,
         {"--at takes 1 to 1"}},
        {{"frame", "reader", "--script", in("none.txt"), "--out", png}, 1,
         {"cannot open '" + in("none.txt") + "'"}},
        {{"frame", "reader", "--script", in("bad_script.txt"), "--out", png}, 1,
         {"'" + in("bad_script.txt") + "': line 2: expected X from 0 to 799"}},
    };
    // Two commands times six texts add twelve cases. 0x10 and 1e-300 are numbers to the C
    // library's parser but not plain decimals; 0 and -1 lie below 0.001 and 3601 above 3600; the
    // empty text must be reported as a bad value.
    for (const char* command : {"tune", "song"})
        for (const char* seconds : {"0x10", "1e-300", "0", "3601", "-1", ""})
            cases.push_back({{command, "1", "--seconds", seconds, "--out", wav}, 2,
                             {std::string("quilltool ") + command + ": --seconds takes",
                              "from 0.001 to 3600"}});

    for (const Case& c : cases) {
        const ToolRun r = runTool(c.args);
        const std::string what = joined(c.args);
        // EXPECT rather than ASSERT, so one wrong case does not hide the results of those after
        // it.
        EXPECT_EQ(r.status, c.status) << what;
        EXPECT_EQ(lines(r.err), 1) << what << ": " << r.err;
        // Each part is searched for on its own, so neither the order of the parts nor the words
        // between them are fixed. The --top cases use this to leave the upper limit open.
        for (const std::string& part : c.says)
            EXPECT_NE(r.err.find(part), std::string::npos) << what << ": " << r.err;
        EXPECT_EQ(r.err.find("(try quilltool") != std::string::npos, c.status == 2)
            << what << ": usage errors, and only they, point to --help: " << r.err;
        EXPECT_TRUE(r.out.empty()) << what << ": " << r.out;
        // The directory is not emptied between cases. A file written by one case fails this check
        // for the later ones as well, so look at the first failure.
        EXPECT_TRUE(outputsEmpty()) << what;
    }
}

TEST_F(QuilltoolArgs, NoCommandPrintsTheUsageOnStandardErrorWithStatus2) {
    const ToolRun r = runTool({});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.empty()) << r.out;
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix. The usage text may run over several lines, hence no line count here.
    EXPECT_EQ(r.err.rfind("usage: quilltool COMMAND", 0), 0u) << r.err;
}

TEST_F(QuilltoolArgs, HelpGoesToStandardOutputWithStatus0) {
    const std::vector<std::vector<std::string>> asks = {
        {"--help"}, {"help"},          {"pages", "--help"},     {"asset", "--help"},
        {"tune", "--help"}, {"song", "--help"}, {"pageframe", "--help"}, {"frame", "--help"},
    };
    for (const auto& args : asks) {
        const ToolRun r = runTool(args);
        EXPECT_EQ(r.status, 0) << joined(args);
        EXPECT_TRUE(r.err.empty()) << joined(args) << ": " << r.err;
        // The shorter prefix fits both the general usage and that of a single command.
        EXPECT_EQ(r.out.rfind("usage: quilltool", 0), 0u) << joined(args) << ": " << r.out;
    }
}

// Little-endian 32-bit field of a file's bytes.
uint32_t le32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    // Goes from the highest byte down, shifting the earlier ones up: 50 75 0D 00 gives 0, 0x0D,
    // 0x0D75, then 0x0D7550, which is 882000. The cast matters where char is signed, since a byte
    // of 0x80 or more would otherwise set all the bits above it. The caller must make sure that
    // four bytes exist at the offset.
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
    return v;
}

// tune and song have one default length, the one their manual page gives.
TEST_F(QuilltoolArgs, TuneAndSongRenderTenSecondsByDefault) {
    const struct {
        const char* command;
        // At two bytes a sample this is 88200 for tune and 176400 for song, so ten seconds must
        // give 882000 and 1764000 bytes.
        uint32_t bytesPerSecond;  // 50 ticks of 882 mono samples; 44100 stereo frames
    } renderers[] = {{"tune", 50 * 882 * 2}, {"song", 44100 * 4}};
    for (const auto& c : renderers) {
        const ToolRun r = runTool({c.command, "1", "--out", out("x.wav")});
        // Both commands write the same name, so stopping here keeps a failed song from being
        // judged by the file tune left.
        ASSERT_EQ(r.status, 0) << c.command << ": " << r.err;
        std::ifstream file(out("x.wav"), std::ios::binary);
        const std::string wav(std::istreambuf_iterator<char>(file), {});
        // The length field occupies bytes 40 to 43, so a shorter file must stop the test before
        // le32 reads beyond its end.
        ASSERT_GE(wav.size(), 44u) << c.command;
        // In a plain 44-byte WAV header, offset 40 holds the size of the sample data. This
        // compares the size the header declares, not the size of the file.
        EXPECT_EQ(le32(wav, 40), 10 * c.bytesPerSecond) << c.command;
    }
}

TEST(Seconds, PlainDecimalsWithinTheBounds) {
    const struct {
        const char* text;
        // Zero is free to mean refusal because it lies below the lower bound of 0.001 and is
        // itself refused.
        double want;  // 0: refused
    } cases[] = {
        {"10", 10},       {"2.5", 2.5}, {"0.001", 0.001}, {"3600", 3600},  {"0010", 10},
        {"3600.0", 3600}, {"0", 0},     {"0.0009", 0},    {"3600.001", 0}, {"0x10", 0},
        {"1e-300", 0},    {"1e3", 0},   {"-1", 0},        {"+1", 0},       {" 1", 0},
        {"1 ", 0},        {"", 0},      {".", 0},         {".5", 0},       {"5.", 0},
        {"inf", 0},       {"nan", 0},   {"1,5", 0},       {"1.2.3", 0},
    };
    for (const auto& c : cases) {
        // Starts at a value no case wants, so a parser that accepts the text but forgets to store
        // the result fails the comparison below.
        double seconds = -1;
        EXPECT_EQ(tools::parseSeconds(c.text, seconds), c.want != 0) << "'" << c.text << "'";
        if (c.want != 0) {
            // Exact equality is intended: the parsed text must round to the same double as the
            // compiler's literal, also for 0.001, which has no exact binary form.
            EXPECT_EQ(seconds, c.want) << c.text;
        }
    }
}

TEST(WholeNumbers, DigitsOnlyWithinTheBounds) {
    const struct {
        const char* text;
        // The bounds vary so that the form of the text is what gets refused: -1 lies within -5 to
        // 5 and still fails for its sign, and 0x1 has a low of 0 so that stopping after the
        // leading 0 would give a value in range.
        long low, high;
        bool taken;
    } cases[] = {
        {"1", 1, 20, true},    {"20", 1, 20, true},   {"007", 1, 20, true},
        {"0", 1, 20, false},   {"21", 1, 20, false},  {"-1", -5, 5, false},
        {"+1", 1, 20, false},  {" 1", 1, 20, false},  {"1 ", 1, 20, false},
        {"", 1, 20, false},    {"1x", 1, 20, false},  {"0x1", 0, 20, false},
        {"99999999999999999999999", 0, 100000, false},
    };
    for (const auto& c : cases) {
        long value = -1;
        EXPECT_EQ(tools::parseWhole(c.text, c.low, c.high, value), c.taken) << "'" << c.text << "'";
        if (c.taken) {
            // Converted only for accepted texts, since std::stol throws on an empty text or one
            // too large for long. It reads base 10, so 007 must give 7.
            EXPECT_EQ(value, std::stol(c.text)) << c.text;
        }
    }
}

}  // namespace
