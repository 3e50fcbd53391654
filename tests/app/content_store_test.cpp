#include "app/content_store.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(ContentStore, SectionTableTitlesAndFlags) {
    buildIssueTexts();
    const SectionTable& t = sectionTable();
    EXPECT_EQ(t.title[1], "> Monthly Chart");
    EXPECT_EQ(t.title[10], "Help");
    EXPECT_EQ(t.title[12], "Rules");
    EXPECT_EQ(t.title[16], "> Interview with you?");
    EXPECT_EQ(t.title[20], "> Article here");
    for (int i = 1; i <= SECTION_COUNT; ++i) {
        EXPECT_EQ(t.enabled[i], i <= 16 ? 1 : 0) << i;
        EXPECT_EQ(t.selected[i], i == 11 ? 1 : 0) << i;
    }
    EXPECT_EQ(t.selected[SWITCH_SLOT], 0);
}

TEST(ContentStore, AllocatesEveryRowOfEveryPageEmpty) {
    allocateContentStore();
    ContentStore& s = contentStore();
    EXPECT_EQ(s.lineText.size(), 5001u);
    EXPECT_EQ(s.lineText[5000].size(), 21u);
    EXPECT_TRUE(s.lineText[5000][20].empty());
    EXPECT_TRUE(s.lineRule[0][0].empty());
}

}  // namespace
}  // namespace app
