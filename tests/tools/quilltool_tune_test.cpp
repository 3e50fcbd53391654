// quilltool tune as a user runs it: usage, one-line errors for bad input, and a WAV that holds
// what the player renders in-process for the same image.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/sid/psid_image.h"
#include "sid/psid_player.h"

namespace {

namespace fs = std::filesystem;

// Runs the tool through the shell in a fixture that gives each test its own directory, named after
// the process and the test and removed afterwards. run() sends both output streams to files there
// and reads them back at once into a ToolRun, since the next run overwrites them. The bad-input
// cases look at the exit code and the error text. The rendering test drives the player in-process
// through the same image and compares sample by sample.
struct ToolRun {
    int status;
    std::string out, err;
};

std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

class QuilltoolTune : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("quilltool_tune_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    ToolRun run(const std::string& args) {
        std::string cmd = std::string(QUILLTOOL) + " tune " + args + " >" +
                          (dir_ / "out").string() + " 2>" + (dir_ / "err").string();
        int status = std::system(cmd.c_str());
        // system() returns a wait status; WEXITSTATUS takes the exit code out of it. The files are
        // complete by now, because system() waits for the command to end.
        return {WEXITSTATUS(status), slurp(dir_ / "out"), slurp(dir_ / "err")};
    }
    fs::path write(const std::string& name, const std::vector<uint8_t>& bytes) {
        fs::path p = dir_ / name;
        // The temporary stream is closed at the end of this statement, so the whole file is on
        // disk before a caller passes its path to the tool.
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
        return p;
    }

    fs::path dir_;
};

TEST_F(QuilltoolTune, HelpPrintsUsage) {
    ToolRun r = run("--help");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("usage: quilltool tune"), std::string::npos);
}

TEST_F(QuilltoolTune, BadInputGetsOneLineAndNonZeroExit) {
    auto good = sid_test::psidImage(sid_test::vectorTune());
    // Each damaged image is a copy of the good one with a single byte changed, so the tool has
    // just one reason to refuse it.
    std::vector<uint8_t> notPsid(good);
    notPsid[0] = 'X';
    std::vector<uint8_t> badOffset(good);
    badOffset[7] = 0x10;
    fs::path goodFile = write("good.sid", good);
    // The leading space lets this be appended straight after any argument.
    const std::string out = " --out " + (dir_ / "x.wav").string();
    struct Case {
        const char* name;
        std::string args;
    };
    const Case cases[] = {
        {"missing file", (dir_ / "none.sid").string() + " --seconds 1 " + out},
        {"empty file", write("empty.sid", {}).string() + " --seconds 1 " + out},
        {"header cut short",
         write("short.sid", {good.begin(), good.begin() + 60}).string() + " --seconds 1 " + out},
        {"no data after the header",
         write("nodata.sid", {good.begin(), good.begin() + 0x7E}).string() +
             " --seconds 1 " + out},
        {"not a PSID", write("text.sid", notPsid).string() + " --seconds 1 " + out},
        {"bad data offset", write("offset.sid", badOffset).string() + " --seconds 1 " + out},
        {"tune number out of range", "13 --seconds 1 " + out},
        {"tune number beyond any integer", "99999999999999999999999 --seconds 1 " + out},
        {"tune number 0", "0 --seconds 1 " + out},
        {"negative seconds", goodFile.string() + " --seconds -2 " + out},
        {"seconds not a number", goodFile.string() + " --seconds ten " + out},
        {"no output", goodFile.string() + " --seconds 1"},
        {"unwritable output", goodFile.string() + " --seconds 1 --out " +
                                  (dir_ / "no" / "such" / "dir.wav").string()},
        {"stray argument", goodFile.string() + " extra --seconds 1 " + out},
    };
    for (const Case& c : cases) {
        ToolRun r = run(c.args);
        // EXPECT rather than ASSERT, so that one failing case does not hide those after it; the
        // case name tells them apart.
        EXPECT_NE(r.status, 0) << c.name;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.name << ": " << r.err;
        EXPECT_EQ(r.err.rfind("quilltool tune: ", 0), 0u) << c.name << ": " << r.err;
    }
}

uint32_t le32(const std::string& s, size_t at) {
    uint32_t v = 0;
    // Goes from the highest byte down, shifting as it goes. The cast to uint8_t matters where char
    // is signed: 0xAC would otherwise widen to a negative number and set all the upper bits.
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(s[at + static_cast<size_t>(i)]);
    return v;
}

TEST_F(QuilltoolTune, WritesTheSamplesThePlayerRenders) {
    auto image = sid_test::psidImage(sid_test::vectorTune());
    fs::path sidFile = write("tune.sid", image);
    fs::path wav = dir_ / "tune.wav";
    ToolRun r = run(sidFile.string() + " --seconds 0.1 --out " + wav.string());
    ASSERT_EQ(r.status, 0) << r.err;
    std::string bytes = slurp(wav);
    // A tick is 882 samples of two bytes, one fiftieth of a second at 44100 Hz, so the file is 44
    // + 8820 = 8864 bytes. The ASSERT also guards the memcpy below, which reads all 8820 data
    // bytes.
    ASSERT_EQ(bytes.size(), 44u + 5 * 882 * 2);  // 0.1 s is 5 ticks
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(le32(bytes, 24), 44100u);
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(le32(bytes, 40), 5u * 882 * 2);

    // The order matters: reset the machine, load the image, start the tune, then render. Each tick
    // carries on from the machine state the last one left, so the five must be rendered in turn
    // and on one machine.
    auto m = std::make_unique<sid::SidMachine>();
    sid::machineReset(*m, 44100);
    sid::psidLoad(*m, image.data(), static_cast<uint32_t>(image.size()));
    sid::tuneInit(*m, 0);
    std::vector<int16_t> expected(5 * 882);
    for (int t = 0; t < 5; ++t) sid::renderFrame(*m, expected.data() + t * 882, 882);
    std::vector<int16_t> got(5 * 882);
    // Copies the data bytes straight into int16_t, which gives the right values on a little-endian
    // host.
    std::memcpy(got.data(), bytes.data() + 44, got.size() * 2);
    EXPECT_EQ(got, expected);
}

// A play routine that never returns costs the step limit once: the tool says so in one line and
// still writes the whole WAV, the chip sounding on as the routine left it.
TEST_F(QuilltoolTune, PlayRoutineThatNeverReturnsIsReportedAndTheWavWritten) {
    fs::path sidFile = write("hang.sid", sid_test::psidImage(sid_test::hangingTune(false)));
    fs::path wav = dir_ / "hang.wav";
    ToolRun r = run(sidFile.string() + " --seconds 2 --out " + wav.string());
    // The stuck routine is reported but is no failure: the exit code stays 0.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("play routine did not return"), std::string::npos) << r.err;
    std::string bytes = slurp(wav);
    // 2 s is 100 ticks, 176,444 bytes with the header.
    ASSERT_EQ(bytes.size(), 44u + 100 * 882 * 2);
    EXPECT_EQ(le32(bytes, 40), 100u * 882 * 2);
    int16_t last = 0;
    std::memcpy(&last, bytes.data() + bytes.size() - 2, 2);
    // The very last sample must be 7140 rather than 0, which shows that the sound holds up to the
    // end of the file.
    EXPECT_EQ(last, 476 * 15);
}

}  // namespace
