/*
 * Loads the dataset's CSV files and the issue facts into one Scene on the first call of scene(),
 * which later calls share, and serves the compiled pages' lines from the content store. The two
 * sides share no state. Numbers go through std::stoi, so a field that is no number throws instead
 * of counting as 0.
 */
#include "tests/app/chart_data.h"

#include <fstream>
#include <sstream>

#include "content/content_store.h"

namespace app::chartdata {

// Quotes have no meaning here: a comma separates fields wherever it stands. A file that cannot be
// opened gives no rows.
std::vector<std::vector<std::string>> rows(const char* file) {
    std::ifstream in(std::string(QM_SCENE_DIR "/") + file);
    std::vector<std::vector<std::string>> out;
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (header) {
            header = false;
            continue;
        }
        std::vector<std::string> f;
        std::stringstream s(line);
        for (std::string x; std::getline(s, x, ',');) f.push_back(x);
        out.push_back(f);
    }
    return out;
}

namespace {

// Adds the lengths of the months before: 1 March 2024 gives 1 + 31 + 29 = 61.
int dayOfYear(int year, int month, int day) {
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int lengths[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 1; m < month; ++m) day += lengths[m - 1];
    return day;
}

Scene load() {
    Scene s;
    std::ifstream in(QM_ASSETS_DIR "/issue_facts.txt");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("release_date: ", 0) == 0) {
            // The label takes 14 characters and three more come before the month. A release in
            // January 2025 charts December 2024.
            const int m = std::stoi(line.substr(17, 2)), y = std::stoi(line.substr(20, 4));
            s.month = m == 1 ? 12 : m - 1;
            s.year = m == 1 ? y - 1 : y;
        }
        if (line.rfind("issue_number: ", 0) == 0) s.issueNumber = std::stoi(line.substr(14));
    }
    for (const auto& f : rows("categories.csv")) s.points[f[0]] = std::stoi(f[1]);
    for (const auto& f : rows("groups.csv")) s.founded[f[0]] = std::stoi(f[1]);
    for (const auto& f : rows("releases.csv")) {
        Entry e;
        e.month = std::stoi(f[0].substr(5, 2));
        e.day = std::stoi(f[0].substr(8, 2));
        e.dayOfYear = dayOfYear(std::stoi(f[0].substr(0, 4)), e.month, e.day);
        e.group = f[1];
        e.kind = f[2];
        e.title = f[3];
        e.scored = f[4] == "ok";
        s.releases.push_back(e);
    }
    return s;
}

}  // namespace

const Scene& scene() {
    static const Scene s = load();
    return s;
}

// Both ends count. A group with no scored release in the range has no entry.
std::map<std::string, int> pointsIn(int first, int last) {
    std::map<std::string, int> points;
    for (const Entry& e : scene().releases)
        if (e.scored && e.month >= first && e.month <= last)
            points[e.group] += scene().points.at(e.kind);
    return points;
}

std::vector<std::string> pageLines(int page) {
    // The store is allocated and filled once, before the first page is read.
    static bool filled = false;
    if (!filled) {
        content::allocateContentStore();
        content::fillContentStore();
        filled = true;
    }
    std::vector<std::string> lines;
    for (int r = 0; r < content::CONTENT_ROWS; ++r) {
        const std::string& t = content::contentStore().lineText[r][page];
        if (t.rfind(content::END_MARKER, 0) == 0) break;
        lines.push_back(t);
    }
    return lines;
}

std::string flatText(int page) {
    // A space is kept only after a non-space: "ab  c" and " d" become "ab c d".
    std::string flat;
    for (const std::string& line : pageLines(page))
        for (char c : " " + line)
            if (c != ' ' || (!flat.empty() && flat.back() != ' ')) flat += c;
    return flat;
}

}  // namespace app::chartdata
