// tunescore, the score compiler, as the build runs it: a sound score compiles, and each kind of
// mistake a composer can make stops the build with one line that names it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The tests hand this sound score to the compiler through the shell, first as it stands and then
// with one piece of text swapped per mistake, so that each failure has a single cause. All three
// voices last 16 rows, which the compiler insists on: in pattern a the E-4 takes over the length
// before it, giving 4 + 4 + 8, and pattern b is one note of 16. Editing a line here can break the
// cases below, which look for exact pieces of it.
const char* GOOD_SCORE = R"(title   Test
header  load=$1000 init=$1000 play=$1003 last=$1000
tempo   6
instrument lead
  adsr 0 9 8 8
  wave $41 +0
  vibrato 10 7 4
end
pattern a
  @lead C-4:4 E-4 G-4:8
end
pattern b
  @lead C-3:16
end
voice1 a
voice2 b
voice3 t+7 b
)";

struct Result {
    int status;
    std::string output;  // standard error
};

Result compile(const std::string& score) {
    fs::path dir = fs::temp_directory_path() / ("tunescore_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The temporary stream closes with this statement, so the score is fully written before the
    // compiler opens it.
    std::ofstream(dir / "t.score") << score;
    std::string command = std::string(TUNESCORE) + " compile " + (dir / "t.score").string() +
                          " --driver driver.a --out " + (dir / "t.a").string() + " 2>" +
                          (dir / "err.txt").string();
    int status = std::system(command.c_str());
    std::stringstream err;
    // Must be read before the directory is removed. An empty file only sets the fail flag on err,
    // and str() still gives an empty string.
    err << std::ifstream(dir / "err.txt").rdbuf();
    fs::remove_all(dir);
    return {status, err.str()};
}

// Swaps the first occurrence only. The EXPECT reports a case whose text is no longer in the score,
// which would otherwise compile unchanged.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(Tunescore, ASoundScoreCompiles) {
    Result r = compile(GOOD_SCORE);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "");
}

TEST(Tunescore, MistakesStopTheBuildWithOneLine) {
    struct Case {
        const char* what;
        const char* from;
        const char* to;
        const char* message;
    };
    // Some cases sit just past a limit: a length of 65 where 64 is the highest, or A-7, which
    // voice 3 raises by 7 semitones to E-8.
    const Case cases[] = {
        {"voices of different lengths", "voice3 t+7 b", "voice3 b b", "voices differ in length"},
        {"unknown instrument", "@lead C-3:16", "@bass C-3:16", "unknown instrument '@bass'"},
        {"first note without a length", "@lead C-4:4", "@lead C-4", "needs a :duration"},
        {"off-centre vibrato", "vibrato 10 7 4", "vibrato 10 7 3", "vibrato speed must be even"},
        {"loop to a missing row", "wave $41 +0", "wave $41 +0\n  wave loop 5", "bad loop row"},
        {"unknown pattern", "voice1 a", "voice1 c", "unknown pattern 'c'"},
        {"bad note name", "G-4:8", "H-4:8", "unknown pattern token 'H-4:8'"},
        {"duration out of range", "G-4:8", "G-4:65", "outside 1..64"},
        {"header without addresses", "init=$1000 ", "", "header needs load, init, play"},
        {"block without end", "voice3 t+7 b\n", "voice3 t+7 b\npattern c\n  @lead C-4:4\n",
         "has no 'end'"},
        {"vector play address without irq", "play=$1003", "play=$0000", "needs irq="},
        {"transposed above the highest note", "@lead C-3:16", "@lead A-7:16",
         "pattern 'b' transposed by 7 leaves the notes"},
    };
    for (const Case& c : cases) {
        Result r = compile(replaced(GOOD_SCORE, c.from, c.to));
        EXPECT_NE(r.status, 0) << c.what;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.what << ": " << r.output;
        // One newline exactly: a mistake must not set off a string of further messages.
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << c.what;
    }
}

}  // namespace
