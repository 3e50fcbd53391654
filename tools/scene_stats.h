// The chart desk's dataset (categories, groups, the year's releases, the totals of closed years)
// and the generated tables and figures that the chart pages print from it, as page markup. Used by
// pagec at build time; pure functions over strings.
#pragma once
#include <string>
#include <vector>

#include "tools/page_markup.h"

namespace pagec {

struct Category {
    std::string code;  // "ISO", "DOX" ...
    int points = 0;
    std::string name;
};

struct Group {
    std::string name;
    int founded = 0;
};

struct Release {
    int year = 0, month = 0, day = 0;
    int group = 0;     // index into SceneData::groups
    int category = 0;  // index into SceneData::categories
    std::string title;
    bool scored = true;  // false when the listing desk rejected it
};

struct ArchiveTotal {
    int year = 0;
    int group = 0;
    int category = 0;
    int count = 0;
};

struct SceneData {
    std::vector<Category> categories;
    std::vector<Group> groups;
    std::vector<Release> releases;  // the current year, up to the end of the chart month
    std::vector<ArchiveTotal> archive;
    int chartYear = 0, chartMonth = 0;  // the month the issue charts
};

// The four CSV texts (header line first, '#' comment lines allowed); false with "FILE line N:
// reason" on the first bad row (unknown group or category, bad date, release after the chart
// month). releaseDate "DD-MM-YYYY" is the issue's: the chart month is the month before it.
bool parseScene(const std::string& categoriesCsv, const std::string& groupsCsv,
                const std::string& releasesCsv, const std::string& archiveCsv,
                const std::string& releaseDate, SceneData& scene, std::string& error);

// Figures the prose may quote ({$month_top}, {$Wrenfold.second_gap} ...), added to vars; the
// month of issue 1 comes only when vars already holds the issue_number.
void addSceneVariables(const SceneData& scene, Variables& vars);

// The markup lines of generated table NAME (month-chart, group-releases ...), printed from page
// row firstRow on; false if unknown.
bool sceneTable(const SceneData& scene, const std::string& name, int firstRow,
                std::vector<std::string>& lines, std::string& why);

}  // namespace pagec
