// quilltool's inputs and outputs as a user meets them: every command that writes leaves its target
// whole or as it was (a full disk, a directory it may not write), inputs that are not regular files
// are refused at once, and an output never replaces its input.
#include "tools/quilltool_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tests/module/fixture_songs.h"
#include "tests/sid/psid_image.h"
#include "tests/tools/tool_run.h"
#include "tools/xm_file.h"

namespace {

namespace fs = std::filesystem;

const std::string OLD = "the file as it was\n";

std::string contents(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

void put(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::set<std::string> names(const fs::path& dir) {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir)) found.insert(entry.path().filename());
    return found;
}

// A directory of the test's own, open to the ordinary user the tool may run as.
class QuilltoolFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path("/tmp") / ("qm_files_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::permissions(dir_, fs::perms(0755));
    }
    void TearDown() override {
        fs::permissions(dir_, fs::perms(0755));
        fs::remove_all(dir_);
    }
    fs::path at(const std::string& name) const { return dir_ / name; }
    fs::path dir_;
};

// Each command that writes a file, with where it writes it (pages --html names its file itself).
struct Writer {
    const char* name;
    std::vector<std::string> args;
    std::string target;
};

std::vector<Writer> writers(const fs::path& dir) {
    const std::string wav = dir / "out.wav", png = dir / "out.png";
    return {
        {"song", {"song", "1", "--seconds", "1", "--out", wav}, wav},
        {"tune", {"tune", "1", "--seconds", "1", "--out", wav}, wav},
        {"asset", {"asset", "skin1", "--out", png}, png},
        // Pictures are deflated: the first intro frame is mostly black and too small to fill the
        // disk, the star field twelve seconds in is not.
        {"frame intro", {"frame", "intro", "--time", "12", "--out", png}, png},
        {"frame reader", {"frame", "reader", "--script", dir / "script.txt", "--out", png}, png},
        {"pageframe", {"pageframe", "--page", "1", "--out", png}, png},
        {"pages --html", {"pages", "--html", "--out", dir}, ""},
    };
}

// Runs the writer once to learn its target's name and whole output, then puts OLD there.
std::string prepare(Writer& w, const fs::path& dir) {
    put(dir / "script.txt", "10 10 0 0\n");
    const ToolRun first = runTool(w.args);
    EXPECT_EQ(first.status, 0) << w.name << ": " << first.err;
    if (w.target.empty())
        for (const std::string& n : names(dir))
            if (n.ends_with(".html")) w.target = dir / n;
    const std::string whole = contents(w.target);
    put(w.target, OLD);
    return whole;
}

// A write that fails part-way leaves the old file and nothing beside it; a write that succeeds
// replaces it with the whole output, in a file with a new file's mode.
TEST_F(QuilltoolFiles, FullDiskLeavesTheTargetAsItWas) {
    const mode_t mask = umask(0);
    umask(mask);
    for (Writer w : writers(dir_)) {
        const std::string whole = prepare(w, dir_);
        ASSERT_GT(whole.size(), 16u << 10) << w.name << " writes too little to fill the disk";
        const std::set<std::string> before = names(dir_);
        const ToolRun full = runTool(w.args, Limit::SMALL_FILES);
        EXPECT_NE(full.status, 0) << w.name;
        EXPECT_NE(full.status, -1) << w.name;
        EXPECT_EQ(lines(full.err), 1) << w.name << ": " << full.err;
        EXPECT_EQ(contents(w.target), OLD) << w.name;
        EXPECT_EQ(names(dir_), before) << w.name;

        fs::permissions(w.target, fs::perms(0600));
        const ToolRun room = runTool(w.args);
        EXPECT_EQ(room.status, 0) << w.name << ": " << room.err;
        EXPECT_EQ(contents(w.target), whole) << w.name;
        EXPECT_EQ(names(dir_), before) << w.name;
        struct stat status {};
        ASSERT_EQ(stat(w.target.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask) << w.name;
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::permissions(dir_, fs::perms(0755));
    }
}

TEST_F(QuilltoolFiles, ReadOnlyDirectoryLeavesTheTargetAsItWas) {
    for (Writer w : writers(dir_)) {
        prepare(w, dir_);
        const std::set<std::string> before = names(dir_);
        fs::permissions(dir_, fs::perms(0555));
        const ToolRun r = runTool(w.args, Limit::UNPRIVILEGED);
        fs::permissions(dir_, fs::perms(0755));
        EXPECT_NE(r.status, 0) << w.name;
        EXPECT_NE(r.status, -1) << w.name;
        EXPECT_NE(r.status, 126) << w.name << ": could not become an ordinary user";
        EXPECT_EQ(lines(r.err), 1) << w.name << ": " << r.err;
        EXPECT_EQ(contents(w.target), OLD) << w.name;
        EXPECT_EQ(names(dir_), before) << w.name;
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
}

// A FIFO without a writer would block an ordinary open for ever; a device or a directory is no
// song, tune or script either. Each is refused in one line, and nothing is written.
TEST_F(QuilltoolFiles, InputsThatAreNotRegularFilesAreRefusedAtOnce) {
    ASSERT_EQ(mkfifo(at("fifo").c_str(), 0644), 0);
    fs::create_directories(at("folder"));
    const std::string wav = at("out.wav"), png = at("out.png");
    for (const std::string& input :
         {at("fifo").string(), std::string("/dev/zero"), at("folder").string()}) {
        const std::vector<std::string> commands[] = {
            {"song", input, "--seconds", "1", "--out", wav},
            {"tune", input, "--seconds", "1", "--out", wav},
            {"frame", "reader", "--script", input, "--out", png},
        };
        for (const auto& args : commands) {
            const ToolRun r = runTool(args);
            EXPECT_EQ(r.status, 1) << args[0] << " " << input;
            EXPECT_EQ(lines(r.err), 1) << args[0] << " " << input << ": " << r.err;
            EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
        }
    }
    EXPECT_FALSE(fs::exists(wav));
    EXPECT_FALSE(fs::exists(png));
}

// The output would destroy the input it is made from, also when named through a link.
TEST_F(QuilltoolFiles, OutputNamingTheInputIsRefused) {
    const std::vector<uint8_t> xm = xmWrite(xmChordSong());
    const std::vector<uint8_t> sid =
        sid_test::psidImage({0, 0x1000, 0x1003, 0x1000, {0x60, 0, 0, 0x60}});
    put(at("song.xm"), std::string(xm.begin(), xm.end()));
    put(at("tune.sid"), std::string(sid.begin(), sid.end()));
    put(at("script.txt"), "10 10 0 0\n");
    fs::create_hard_link(at("song.xm"), at("hard.xm"));
    fs::create_symlink(at("tune.sid"), at("soft.sid"));
    struct Case {
        std::vector<std::string> args;
        fs::path input;
    } cases[] = {
        {{"song", at("song.xm"), "--seconds", "1", "--out", at("song.xm")}, at("song.xm")},
        {{"song", at("song.xm"), "--seconds", "1", "--out", at("hard.xm")}, at("song.xm")},
        {{"tune", at("tune.sid"), "--seconds", "1", "--out", at("tune.sid")}, at("tune.sid")},
        {{"tune", at("tune.sid"), "--seconds", "1", "--out", at("soft.sid")}, at("tune.sid")},
        {{"frame", "reader", "--script", at("script.txt"), "--out", at("script.txt")},
         at("script.txt")},
    };
    for (const Case& c : cases) {
        const std::string before = contents(c.input);
        const std::set<std::string> entries = names(dir_);
        const ToolRun r = runTool(c.args);
        EXPECT_EQ(r.status, 1) << c.args.back();
        EXPECT_EQ(lines(r.err), 1) << r.err;
        EXPECT_NE(r.err.find("is the input"), std::string::npos) << r.err;
        EXPECT_EQ(contents(c.input), before) << c.args.back();
        EXPECT_EQ(names(dir_), entries) << c.args.back();
    }
    EXPECT_TRUE(fs::is_symlink(at("soft.sid")));
}

// A FIFO or a directory at the output's name is not replaced by a file.
TEST_F(QuilltoolFiles, OutputThatIsNotARegularFileIsRefused) {
    ASSERT_EQ(mkfifo(at("fifo").c_str(), 0644), 0);
    fs::create_directories(at("folder"));
    for (const fs::path& target : {at("fifo"), at("folder")}) {
        const ToolRun r = runTool({"asset", "pointer", "--out", target});
        EXPECT_EQ(r.status, 1) << target;
        EXPECT_EQ(lines(r.err), 1) << r.err;
        EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
    }
    EXPECT_TRUE(fs::is_fifo(at("fifo")));
    EXPECT_TRUE(fs::is_directory(at("folder")));
    EXPECT_EQ(names(dir_), (std::set<std::string>{"fifo", "folder"}));
}

}  // namespace
