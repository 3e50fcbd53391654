// The chart dataset read straight from its CSV files, and the compiled pages' text, for the tests
// that hold the pages to the data. Nothing here uses the page compiler's own reading of the files,
// so a fault there cannot hide itself.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace app::chartdata {

// The data rows of one file of the dataset (comments and the header line skipped), split at commas.
std::vector<std::vector<std::string>> rows(const char* file);

// One row of releases.csv.
struct Entry {
    int month = 0, day = 0;
    int dayOfYear = 0;  // 1 on the first of January
    std::string group, kind, title;
    bool scored = false;
};

struct Scene {
    std::vector<Entry> releases;         // in file order
    std::map<std::string, int> points;   // per kind
    std::map<std::string, int> founded;  // per group
    int year = 0, month = 0;             // the charted year and month (from the issue facts)
    int issueNumber = 0;
};

const Scene& scene();

// Points per group from the scored releases of one month of the charted year, or of months
// first..last.
std::map<std::string, int> pointsIn(int first, int last);

// The text of a page's lines, up to its end marker.
std::vector<std::string> pageLines(int page);
// A page's whole text on one line: lines joined with spaces and every run of spaces made one, so
// that a phrase is found wherever the page happens to break it.
std::string flatText(int page);

}  // namespace app::chartdata
