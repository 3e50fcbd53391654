/*
 * Checks the texts that the content store builds: section titles and flags, page rows, intro
 * lines, tickers and scroller. The fixture allocates the store, fills it and builds the issue
 * texts once. Its tests then read those shared globals through contentStore(), sectionTable() and
 * issueTexts(). Where a text repeats an issue fact, the test mostly reads the facts file again and
 * works out the expected string itself. Page checks first find the end marker's row and treat the
 * rows before it as the page.
 */
#include "content/content_store.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tools/issue_facts.h"

namespace content {
namespace {

// One digit per column of an 80-column row: colour 1 when compared with lineColours, face 1 when
// compared with lineFaces.
const std::string ONES(80, '1');

// issue_facts.txt read the way the build's tools read it: the texts the store builds must repeat
// what the file says.
tools::IssueFacts readFacts() {
    tools::IssueFacts facts;
    std::string error;
    // EXPECT rather than ASSERT, because gtest's fatal assertions return without a value and so
    // cannot be used in a function that returns the facts.
    EXPECT_TRUE(tools::readIssueFacts(QM_ASSETS_DIR "/issue_facts.txt", facts, error)) << error;
    return facts;
}

std::string upper(std::string s) {
    // toupper is undefined for negative values other than EOF, so a char above 127 must go through
    // unsigned char first.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Returns the first row that begins with the marker; rfind with position 0 tests only the start of
// the text. Rows count from 0, so the result is also the number of lines before the marker.
int markerRow(int page) {
    const ContentStore& s = contentStore();
    for (int r = 0; r < CONTENT_ROWS; ++r)
        if (s.lineText[r][page].rfind(END_MARKER, 0) == 0) return r;
    // With -1, a loop that runs up to the marker makes no pass at all.
    return -1;
}

class FilledStore : public ::testing::Test {
protected:
    // gtest runs this once before the suite's first test, not before each one, so the tests must
    // leave the store unchanged for those that follow.
    static void SetUpTestSuite() {
        allocateContentStore();
        fillContentStore();
        buildIssueTexts();
    }
};

TEST(ContentStore, SectionTableTitlesAndFlags) {
    // Neither allocation nor filling is called here: the titles and flags must come from this call
    // alone.
    buildIssueTexts();
    const SectionTable& t = sectionTable();
    EXPECT_EQ(t.title[1], "> Monthly Chart");
    EXPECT_EQ(t.title[10], "Help");
    EXPECT_EQ(t.title[12], "Rules");
    EXPECT_EQ(t.title[16], "> Interview with you?");
    EXPECT_EQ(t.title[20], "> Article here");
    // Sections count from 1. Sections 1 to 16 must be enabled and those from 17 on disabled.
    for (int i = 1; i <= SECTION_COUNT; ++i) EXPECT_EQ(t.enabled[i], i <= 16 ? 1 : 0) << i;
}

TEST(ContentStore, AllocatesEveryRowOfEveryPageEmpty) {
    allocateContentStore();
    ContentStore& s = contentStore();
    // The row index comes first, then the page: rows 0 to 5000, columns 0 to 20, with column 0
    // belonging to no page.
    EXPECT_EQ(s.lineText.size(), 5001u);
    EXPECT_EQ(s.lineText[5000].size(), 21u);
    EXPECT_TRUE(s.lineText[5000][20].empty());
    EXPECT_TRUE(s.lineRule[0][0].empty());
}

TEST_F(FilledStore, EveryPageIsWellFormed) {
    const ContentStore& s = contentStore();
    const std::string alphabet = COLOUR_ALPHABET;
    for (int p = 1; p <= SECTION_COUNT; ++p) {
        const int end = markerRow(p);
        // Fatal, because end is used as an index below and a missing marker gives -1. At least 2
        // means that one row or more stands between the blank row 0 and the marker.
        ASSERT_GE(end, 2) << "page " << p;
        ASSERT_LT(end, 5000) << "page " << p;
        EXPECT_EQ(s.lineText[0][p], "") << "page " << p;
        EXPECT_EQ(s.lineColours[0][p], ONES);
        EXPECT_EQ(s.lineText[end][p], "<END>");
        EXPECT_EQ(s.lineColours[end][p], ONES);
        EXPECT_EQ(s.lineFaces[end][p], ONES);
        EXPECT_EQ(s.lineRule[end][p], "0");
        for (int r = 0; r < end; ++r) {
            const std::string& text = s.lineText[r][p];
            const std::string& colours = s.lineColours[r][p];
            const std::string& faces = s.lineFaces[r][p];
            const std::string& rule = s.lineRule[r][p];
            ASSERT_LE(text.size(), 80u) << "page " << p << " row " << r;
            // The cast lets characters from 128 up pass where char is signed; control characters
            // such as tab or newline fail.
            for (char ch : text) ASSERT_GE(static_cast<unsigned char>(ch), 32) << p << "/" << r;
            ASSERT_EQ(colours.size(), 80u) << "page " << p << " row " << r;
            ASSERT_EQ(faces.size(), 80u) << "page " << p << " row " << r;
            ASSERT_EQ(colours.find_first_not_of(alphabet), std::string::npos) << p << "/" << r;
            ASSERT_EQ(faces.find_first_not_of("12"), std::string::npos) << p << "/" << r;
            ASSERT_TRUE(rule.size() == 1 && rule[0] >= '0' && rule[0] <= '8') << p << "/" << r;
            // A row without text must still carry full colour and face strings, set to the default
            // 1.
            if (text.empty()) {
                EXPECT_EQ(colours, ONES) << p << "/" << r;
                EXPECT_EQ(faces, ONES) << p << "/" << r;
            }
        }
        for (int r = end + 1; r < CONTENT_ROWS; ++r)
            ASSERT_TRUE(s.lineText[r][p].empty() && s.lineColours[r][p].empty()
                        && s.lineRule[r][p].empty())
                << "page " << p << " row " << r;
    }
    for (int r = 0; r < CONTENT_ROWS; ++r) ASSERT_TRUE(s.lineText[r][0].empty());
}

TEST_F(FilledStore, PagesRangeFromOneScreenToVeryLong) {
    EXPECT_GE(markerRow(4), 1000);
    int shortOpenable = 0, longOthers = 0;
    for (int p = 1; p <= SECTION_COUNT; ++p) {
        if (sectionTable().enabled[p] && markerRow(p) <= 32) ++shortOpenable;
        // 3 * 33 is 99, so a page counts as long from 100 lines on. Page 4 is left out because the
        // check above already needs it to be long.
        if (p != 4 && markerRow(p) > 3 * 33) ++longOthers;
    }
    EXPECT_GE(shortOpenable, 1) << "a page that fits the window without scrolling";
    EXPECT_GE(longOthers, 1) << "a page of several screens besides the release stats";
    for (int p = 17; p <= 20; ++p) EXPECT_LE(markerRow(p), 32) << "placeholder " << p;
}

TEST_F(FilledStore, PagesUseEveryColourBothFacesAndEveryRule) {
    const ContentStore& s = contentStore();
    const std::string alphabet = COLOUR_ALPHABET;
    std::set<int> colours, faces, rules;
    for (int p = 1; p <= SECTION_COUNT; ++p) {
        for (int r = 0, end = markerRow(p); r < end; ++r) {
            rules.insert(std::stoi(s.lineRule[r][p]));
            const std::string& text = s.lineText[r][p];
            for (size_t k = 0; k < text.size(); ++k) {
                if (text[k] == ' ') continue;  // only drawn characters show a colour
                // Colours are numbered from 1, so the alphabet's first character, at index 0, is
                // colour 1.
                colours.insert(static_cast<int>(alphabet.find(s.lineColours[r][p][k])) + 1);
                faces.insert(s.lineFaces[r][p][k] - '0');
            }
        }
    }
    for (int c = 1; c <= 30; ++c) EXPECT_TRUE(colours.count(c)) << "colour " << c;
    // Compared as a whole set, so a third face would fail too, while the colour loop only asks
    // that 1 to 30 are present.
    EXPECT_EQ(faces, (std::set<int>{1, 2}));
    for (int rule = 0; rule <= 8; ++rule) EXPECT_TRUE(rules.count(rule)) << "rule " << rule;
}

TEST_F(FilledStore, IssueTitleAndIntroTitleLines) {
    const auto facts = readFacts();
    EXPECT_EQ(sectionTable().issueTitle, "QUILLMARK ISSUE " + facts.at("issue_number"));
    const IssueTexts& t = issueTexts();
    // Entry 0 is filler that keeps the indexes equal to the line numbers 1 to 9.
    const std::string expected[10] = {"",
                                      "***********",
                                      "*QUILLMARK*",
                                      "***********",
                                      "",
                                      "issue number " + facts.at("issue_number"),
                                      "Released on",
                                      facts.at("release_date"),
                                      "",
                                      "= TRY F1 TO F12 ="};
    for (int i = 1; i <= 9; ++i) EXPECT_EQ(t.introInfoLines[i], expected[i]) << "line " << i;
}

TEST_F(FilledStore, TickerTextsShareTheHeadAndCreditTheSongs) {
    const auto facts = readFacts();
    const IssueTexts& t = issueTexts();
    const std::string head =
        std::string(65, ' ')
        + "F1 To select 'Grunge' skin    F2 To select 'Carbon' skin   Selected song: ";
    // 65 blanks and 74 characters of text; this guards the literal above against a slip in its
    // spacing.
    ASSERT_EQ(head.size(), 139u);
    for (int n = 1; n <= 4; ++n) {
        const std::string song = std::to_string(n);
        // The credit of song 1 alone ends in an extra blank.
        const std::string credit = facts.at("song" + song + "_title") + " composed by "
                                   + facts.at("song" + song + "_composer") + "...."
                                   + (n == 1 ? " " : "");
        EXPECT_EQ(t.infoTicker[n], head + credit) << "song " << n;
    }
    // The fifth ticker has no song, so it stops after the head.
    EXPECT_EQ(t.infoTicker[5], head);
}

// The facts the scroller repeats, in the order it shows them, each once: the issue after the
// welcome, the release, the tunes' composer, then the three credits it pauses on.
TEST_F(FilledStore, ScrollerRepeatsTheFactsInOrderInCapitals) {
    const auto facts = readFacts();
    const std::string& scroller = issueTexts().introScroller;
    const std::string pause = "a      *";
    const std::string inOrder[] = {
        "** WELCOME **",
        "aQUILLMARK " + facts.at("issue_number") + " ",
        " RELEASED BY QUILLMARK STAFF ON " + upper(facts.at("release_date_words")) + "!! ",
        "SID TUNES BY " + upper(facts.at("sid_composer")) + "!",
        "MUSIC BY: " + pause + upper(facts.at("sid_composer")) + "*",
        "PROGRAMMING BY: " + pause + "BRACKENWAY*",
        "SID REPLAY ROUTINE BY: " + pause + upper(facts.at("sid_replay_author")) + "*",
        "PRESS THE -LEFT MOUSE- BUTTON OR -ESCAPE- TO BEGIN",
    };
    size_t from = 0;
    for (const std::string& part : inOrder) {
        const size_t at = scroller.find(part, from);
        ASSERT_NE(at, std::string::npos) << "'" << part << "' after position " << from;
        // Searching from at + 1 also catches a repeat that overlaps the first match. The
        // composer's name may appear in two parts because the words before it differ.
        EXPECT_EQ(scroller.find(part, at + 1), std::string::npos) << "'" << part << "' twice";
        // The next search starts past this match, which enforces the order and keeps the parts
        // from overlapping.
        from = at + part.size();
    }
    // It starts off screen: 66 blanks scroll in before the first letter.
    EXPECT_EQ(scroller.find_first_not_of(' '), 66u);
    EXPECT_EQ(scroller.substr(scroller.size() - 10), std::string(10, '*'));
}

TEST_F(FilledStore, ScrollerPausesOnlyAtItsFiveMarks) {
    const std::string& s = issueTexts().introScroller;
    int marks = 0;
    for (char c : s) {
        // The letter 'a' is reserved as the mark, so any other lower-case letter fails; this is
        // why the expected facts go through upper(). Four of the five marks stand in the parts
        // listed in the test above.
        if (c == 'a') ++marks;
        else EXPECT_FALSE(c >= 'a' && c <= 'z') << "lower-case '" << c << "' in the scroller";
    }
    EXPECT_EQ(marks, 5);
}

// Joins the rows before the marker with line breaks, so a fact is found only if it stands whole
// within one row.
std::string pageText(int page) {
    std::string all;
    for (int r = 0, end = markerRow(page); r < end; ++r) all += contentStore().lineText[r][page] + "\n";
    return all;
}

TEST_F(FilledStore, PagesQuoteTheIssueFacts) {
    const auto facts = readFacts();
    const std::string music = pageText(15);
    for (int n = 1; n <= 4; ++n) {
        EXPECT_NE(music.find(facts.at("song" + std::to_string(n) + "_title")), std::string::npos);
        EXPECT_NE(music.find(facts.at("song" + std::to_string(n) + "_composer")), std::string::npos);
    }
    EXPECT_NE(music.find(facts.at("sid_composer")), std::string::npos);
    EXPECT_NE(music.find(facts.at("sid_replay_author")), std::string::npos);
    const std::string editorial = pageText(11);
    // The word before the number keeps the same digits elsewhere on the page from satisfying the
    // search.
    EXPECT_NE(editorial.find("Issue " + facts.at("issue_number")), std::string::npos);
    EXPECT_NE(editorial.find(facts.at("release_date")), std::string::npos);
}

}  // namespace
}  // namespace content
