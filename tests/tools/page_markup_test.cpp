/*
 * Feeds short page sources, facts text and a small release dataset to the page tools and compares
 * the resulting rows, variables and error messages with values worked out by hand. Page sources go
 * through one helper that supplies fixed variables and an optional table callback, and a second
 * helper finds the author's rows behind the top margin. Success is asserted before any row is
 * read, while failing sources are judged by their message. The tests share only constants, so they
 * can run in any order.
 */
#include "tools/issue_facts.h"
#include "tools/page_markup.h"

#include <gtest/gtest.h>

#include "tools/scene_stats.h"

namespace pagec {
namespace {

// Colours and faces of a row without styling: one character for each of the 80 columns, whatever
// the length of the text.
const std::string ONES(80, '1');

// The outcome of one compilation; the error is of interest only when ok is false.
struct Compiled {
    bool ok;
    std::vector<CompiledLine> lines;
    std::string error;
};

Compiled compile(const std::string& source, const TableSource& tables = nullptr) {
    Compiled c;
    // The name holds a UTF-8 letter so that a substituted variable is seen to go through the same
    // character conversion as typed text.
    const Variables vars{{"issue_number", "17"}, {"name", "Café"}};
    c.ok = compilePage(source, vars, tables, c.lines, c.error);
    return c;
}

// The author's line n (1-based), i.e. the row after the top margin's.
const CompiledLine& row(const Compiled& c, size_t n) { return c.lines.at(MARGIN_LINES - 1 + n); }

// Text-free margins of two lines at both ends keep the page's text out of the rows that the text
// window cuts; the foot is made up with empty lines only where the source lacks them, and a rule
// asked for after the last line lands on it.
TEST(PageMarkup, FramesEveryPageWithMarginsAndEndMarker) {
    struct Case {
        const char* source;
        std::vector<std::string> texts;  // every row before the marker
        std::vector<std::string> rules;
    };
    // An empty source yields just two blank rows, which serve as both margins. Blank lines at the
    // end of a source count towards the foot: after "one" a single one is topped up to two. In the
    // last case both are there already, so the pending rule needs a further row.
    const Case cases[] = {
        {"", {"", ""}, {"0", "0"}},
        {"one\ntwo\n", {"", "", "one", "two", "", ""}, {"0", "0", "0", "0", "0", "0"}},
        {"one\n\n", {"", "", "one", "", ""}, {"0", "0", "0", "0", "0"}},
        {"one\n\n\n", {"", "", "one", "", ""}, {"0", "0", "0", "0", "0"}},
        {"one\n@rule 3\n", {"", "", "one", "", ""}, {"0", "0", "0", "3", "0"}},
        {"one\n\n\n@rule 3", {"", "", "one", "", "", ""}, {"0", "0", "0", "0", "0", "3"}},
    };
    for (const Case& k : cases) {
        const Compiled c = compile(k.source);
        ASSERT_TRUE(c.ok) << c.error;
        // The extra line is the end marker. This stops the test on a mismatch because the loop
        // below indexes by the expected rows.
        ASSERT_EQ(c.lines.size(), k.texts.size() + 1) << k.source;
        for (size_t r = 0; r < k.texts.size(); ++r) {
            EXPECT_EQ(c.lines[r].text, k.texts[r]) << k.source << " row " << r;
            EXPECT_EQ(c.lines[r].rule, k.rules[r]) << k.source << " row " << r;
            if (k.texts[r].empty()) {
                EXPECT_EQ(c.lines[r].colours, ONES);
                EXPECT_EQ(c.lines[r].faces, ONES);
            }
        }
        const CompiledLine& last = c.lines.back();
        EXPECT_EQ(last.text, "<END>");
        EXPECT_EQ(last.colours, ONES);
        EXPECT_EQ(last.faces, ONES);
        EXPECT_EQ(last.rule, "0");
    }
}

TEST(PageMarkup, ColourAndFaceRunsCoverTheirColumns) {
    struct Case {
        const char* source;
        const char* text;
        const char* colours;  // prefix; the rest of the 80 are "1"
        const char* faces;
    };
    // Colours are one character each, 1 to 9 and then letters, so 13 is D, 30 is U and 31 is V.
    // {-} returns to the current @style, not to 1: in the third case d is A again. A doubled
    // opening brace gives a literal one, while closing braces outside a command stay as typed.
    const Case cases[] = {
        {"ab{c13}cd{f2}e{-}f", "abcdef", "11DDD1", "111121"},
        {"{c30 f2}x{c31}y", "xy", "UV", "22"},
        {"@style c10 f2\nab{c4}c{-}d", "abcd", "AA4A", "2222"},
        {"{c7}  x", "  x", "777", "111"},
        {"{{c3}}", "{c3}}", "11111", "11111"},
    };
    for (const Case& k : cases) {
        const Compiled c = compile(k.source);
        ASSERT_TRUE(c.ok) << k.source << ": " << c.error;
        const CompiledLine& l = row(c, 1);
        // The expected strings cover the text only. Columns after it are 1 even under an @style,
        // which the padding to 80 checks.
        const std::string colourPrefix = k.colours, facePrefix = k.faces;
        EXPECT_EQ(l.text, k.text) << k.source;
        EXPECT_EQ(l.colours, colourPrefix + std::string(80 - colourPrefix.size(), '1')) << k.source;
        EXPECT_EQ(l.faces, facePrefix + std::string(80 - facePrefix.size(), '1')) << k.source;
    }
}

TEST(PageMarkup, StyleLastsUntilChangedButInlineRunsEndWithTheLine) {
    // The last @style names a colour but no face, and the face falls back from 2 to 1: each @style
    // replaces the whole style.
    const Compiled c = compile("@style c5 f2\n{c9}a\nb\n@style c1\nc");
    ASSERT_TRUE(c.ok) << c.error;
    EXPECT_EQ(row(c, 1).colours[0], '9');
    EXPECT_EQ(row(c, 2).colours[0], '5');
    EXPECT_EQ(row(c, 2).faces[0], '2');
    EXPECT_EQ(row(c, 3).colours[0], '1');
    EXPECT_EQ(row(c, 3).faces[0], '1');
}

TEST(PageMarkup, RuleAppliesToTheNextLineOnly) {
    // Directives take no row of their own, so seven source lines make four rows. The first rule
    // belongs to the blank line after it and does not wait for text.
    const Compiled c = compile("@rule 8\n\nafter\n@rule 2\ntext\n@rule 0\nplain");
    ASSERT_TRUE(c.ok) << c.error;
    ASSERT_EQ(c.lines.size(), 2 * MARGIN_LINES + 4 + 1);
    EXPECT_EQ(row(c, 1).rule, "8");
    EXPECT_EQ(row(c, 1).text, "");
    EXPECT_EQ(row(c, 1).colours, ONES);
    EXPECT_EQ(row(c, 2).rule, "0");
    EXPECT_EQ(row(c, 3).rule, "2");
    EXPECT_EQ(row(c, 4).rule, "0");
}

TEST(PageMarkup, MapsUtf8AndEscapesToCodePage437) {
    struct Case {
        const char* source;
        std::string bytes;
    };
    // {#n} gives a code page byte directly, {*n x} repeats one character, and {>n} pads so that
    // the next character lands in column n, counted from 1: after "ab", {>6} adds three spaces.
    // The literal for "über" is split because b and e would otherwise be read as more hex digits
    // of the escape.
    const Case cases[] = {
        {"░▒▓█", "\xB0\xB1\xB2\xDB"},
        {"╔═╗║╚╝", "\xC9\xCD\xBB\xBA\xC8\xBC"},
        {"▄▀▐▌■·", "\xDC\xDF\xDE\xDD\xFE\xFA"},
        {"Café über", "Caf\x82 \x81" "ber"},
        {"{#176}{#254}x", "\xB0\xFE" "x"},
        {"{*3 ═}", "\xCD\xCD\xCD"},
        {"{$name}", "Caf\x82"},
        {"ab{>6}c", "ab   c"},
    };
    for (const Case& k : cases) {
        const Compiled c = compile(k.source);
        ASSERT_TRUE(c.ok) << k.source << ": " << c.error;
        EXPECT_EQ(row(c, 1).text, k.bytes) << k.source;
    }
}

TEST(PageMarkup, Cp437RoundTripsEveryPrintableByte) {
    std::string all;
    // Leaves out the control codes below 32 and 127, which gives 223 bytes. The round trip holds
    // only if each of them maps to a character of its own.
    for (int b = 32; b < 256; ++b)
        if (b != 127) all.push_back(static_cast<char>(b));
    std::string back;
    ASSERT_TRUE(utf8ToCp437(cp437ToUtf8(all), back));
    EXPECT_EQ(back, all);
}

TEST(PageMarkup, EightyColumnsIsTheLimit) {
    const std::string eighty(80, 'x');
    // The limit counts drawn columns, not source bytes: the repeated block below is a few
    // characters of markup, and 80 such blocks would take 240 bytes in UTF-8.
    EXPECT_TRUE(compile(eighty).ok);
    EXPECT_TRUE(compile(eighty + "   ").ok) << "trailing spaces are not drawn, so not counted";
    EXPECT_TRUE(compile("{*80 █}").ok);

    // The good first line shows that the message counts the author's lines, and it must also state
    // the width that was reached.
    const Compiled over = compile("fine\n" + eighty + "y");
    EXPECT_FALSE(over.ok);
    EXPECT_NE(over.error.find("line 2"), std::string::npos) << over.error;
    EXPECT_NE(over.error.find("81"), std::string::npos) << over.error;
    // Width adds up across commands, 40 + 41 = 81. A banner's frame adds six columns to its title,
    // so 75 characters come to 81 as well.
    EXPECT_FALSE(compile("{*40 x}{*41 y}").ok);
    EXPECT_FALSE(compile("@banner " + std::string(75, 'x')).ok);
}

TEST(PageMarkup, CentresLinesAndFramesBanners) {
    // Four characters are centred with (80 - 4) / 2 = 38 spaces in front. A banner takes three
    // rows.
    const Compiled c = compile("@centre\nabcd\n@left\nabcd\n@style c4\n@banner {c13}Hi");
    ASSERT_TRUE(c.ok) << c.error;
    EXPECT_EQ(row(c, 1).text, std::string(38, ' ') + "abcd");
    EXPECT_EQ(row(c, 2).text, "abcd");
    // A frame two characters wider than the title on each side, centred: 8 wide, 36 in.
    const std::string pad(36, ' ');
    EXPECT_EQ(row(c, 3).text, pad + "\xC9" + std::string(6, '\xCD') + "\xBB");
    EXPECT_EQ(row(c, 4).text, pad + "\xBA  Hi  \xBA");
    EXPECT_EQ(row(c, 5).text, pad + "\xC8" + std::string(6, '\xCD') + "\xBC");
    // The inline colour covers the title alone; the frame and the spaces around the title keep the
    // style's colour 4.
    EXPECT_EQ(row(c, 4).colours.substr(36, 8), "444DD444");
}

TEST(PageMarkup, TablesAreCompiledAsMarkupInPlace) {
    int startedAt = -1;
    const TableSource tables = [&](const std::string& name, int firstRow,
                                   std::vector<std::string>& lines, std::string& why) {
        // The comma expression fills in the reason and then returns false.
        if (name != "two") return why = "no such table", false;
        startedAt = firstRow;
        lines = {"{c5}first", "@rule 4", "second", "@table two"};
        return true;
    };
    // Wraps the same source but drops the nested request, so this compilation can succeed.
    const Compiled ok = compile("before\n@table two\nafter", [&](auto& n, int r, auto& l, auto& w) {
        if (!tables(n, r, l, w)) return false;
        l.pop_back();  // without the nested table
        return true;
    });
    ASSERT_TRUE(ok.ok) << ok.error;
    // Four rows: before, first, second and after. The rule inside the table takes no row and lands
    // on "second".
    ASSERT_EQ(ok.lines.size(), 2 * MARGIN_LINES + 4 + 1);
    // The row handed to the callback is a zero-based index into the compiled lines: two margin
    // rows and "before" come first, so it is 3.
    EXPECT_EQ(startedAt, MARGIN_LINES + 1) << "the row of the table's first line";
    EXPECT_EQ(ok.lines[startedAt].text, "first");
    EXPECT_EQ(row(ok, 2).text, "first");
    EXPECT_EQ(row(ok, 2).colours[0], '5');
    EXPECT_EQ(row(ok, 3).rule, "4");
    EXPECT_EQ(row(ok, 4).text, "after");

    EXPECT_FALSE(compile("@table two", tables).ok) << "tables may not include tables";
    // The reason given by the callback has to reach the author inside the compiler's own message.
    const Compiled unknown = compile("@table three", tables);
    EXPECT_FALSE(unknown.ok);
    EXPECT_NE(unknown.error.find("no such table"), std::string::npos);
}

TEST(PageMarkup, AuthorErrorsNameTheLine) {
    // Many sit just outside a range: colours 0 and 32, face 3, bytes 0 and 256, column 81. Others
    // are a column already passed, a repeat of two characters, unknown or incomplete commands, a
    // tab, a character the code page lacks, the end marker in the text and a broken UTF-8
    // sequence.
    const char* bad[] = {
        "{c0}x", "{c32}x", "{f3}x", "{q}x", "{c5", "{}", "{$nobody}", "{#0}", "{#256}",
        "{*0 x}", "{*2 xy}", "ab{>2}c", "{>81}", "@rule 9", "@rule", "@style", "@style c99",
        "@frobnicate", "tab\there", "mail ✉", "<END> early", "bad \xC3 utf",
    };
    for (const char* source : bad) {
        const Compiled c = compile(std::string("ok line\n") + source);
        EXPECT_FALSE(c.ok) << source;
        // Searching backwards from position 0 finds the text only at the very start, so the
        // message must begin with the line number.
        EXPECT_EQ(c.error.rfind("line 2:", 0), 0u) << source << " -> " << c.error;
    }
}

TEST(PageMarkup, LiteralAtSignAndComments) {
    // The note takes no row, so the doubled sign's line comes first. A lone @ is accepted and
    // leaves the next row empty.
    const Compiled c = compile("@# a note for authors\n@@home\n@");
    ASSERT_TRUE(c.ok) << c.error;
    EXPECT_EQ(row(c, 1).text, "@home");
    EXPECT_EQ(row(c, 2).text, "");
}

TEST(PageMarkup, PageLengthKeepsTheMarkerInsideTheDecodedRows) {
    std::string longest;
    // The limit includes both margins but not the marker, so the marker's zero-based row equals
    // the limit. One more line of text must fail.
    for (int i = 0; i < MAX_PAGE_LINES - 2 * MARGIN_LINES; ++i) longest += "x\n";
    const Compiled fits = compile(longest);
    ASSERT_TRUE(fits.ok) << fits.error;
    EXPECT_EQ(fits.lines.size() - 1, static_cast<size_t>(MAX_PAGE_LINES));  // marker row 4999
    EXPECT_FALSE(compile(longest + "x\n").ok);
}

TEST(IssueFacts, KeyValueLinesCommentsAndErrors) {
    Variables facts;
    std::string error;
    // Comments and blank lines are skipped, and only the first colon separates, so the title keeps
    // its own.
    ASSERT_TRUE(tools::parseIssueFacts("# comment\n\nissue_number: 17\nsong1_title: A: B\n", facts,
                                       error));
    EXPECT_EQ(facts["issue_number"], "17");
    EXPECT_EQ(facts["song1_title"], "A: B");
    EXPECT_FALSE(tools::parseIssueFacts("issue_number 17\n", facts, error));
    EXPECT_NE(error.find("line 1"), std::string::npos);
}

// A dataset small enough to rank by hand: points 5/1, ties broken by releases, then name.
TEST(SceneStats, RanksByPointsThenReleasesThenName) {
    const std::string categories = "category,points,name\nISO,5,image\nDOX,1,manual\n";
    const std::string groups = "group,founded\nAlder,2008\nBirch,2007\nCedar,2009\n";
    const std::string releases = "date,group,category,title,status\n"
                                 "2009-11-02,Cedar,ISO,One,ok\n"
                                 "2009-11-03,Birch,DOX,Two,ok\n"
                                 "2009-11-04,Birch,DOX,Three,ok\n"
                                 "2009-11-05,Birch,DOX,Four,ok\n"
                                 "2009-11-06,Birch,DOX,Five,ok\n"
                                 "2009-11-07,Birch,DOX,Six,ok\n"
                                 "2009-11-08,Alder,ISO,Seven,ok\n"
                                 "2009-11-09,Alder,ISO,Eight,rejected\n"
                                 "2009-10-09,Birch,ISO,Nine,ok\n";
    const std::string archive = "year,group,category,count\n2008,Alder,ISO,3\n";
    SceneData scene;
    std::string error;
    ASSERT_TRUE(parseScene(categories, groups, releases, archive, "20-12-2009", scene, error))
        << error;
    // The page date is written day first, unlike the dates in the rows. It falls in December, and
    // the chart covers November.
    EXPECT_EQ(scene.chartMonth, 11);
    Variables vars;
    addSceneVariables(scene, vars);
    // Birch: 5 points from 5 releases beats Alder and Cedar (5 points from 1 each); Alder's
    // rejected release scores nothing, so Alder and Cedar tie and the name decides.
    EXPECT_EQ(vars["month_top"], "Birch");
    EXPECT_EQ(vars["month_second"], "Alder");
    // A rejected release earns no points but is still counted here.
    EXPECT_EQ(vars["month_rejected"], "1");
    // The year adds Birch's October image to its November points: 5 + 5 = 10.
    EXPECT_EQ(vars["year_top"], "Birch");
    EXPECT_EQ(vars["year_top_points"], "10");
    // The archive stores counts, which are weighted by category: Alder has 3 x 5 = 15 from 2008
    // and 5 from this year, 20 in all against Birch's 10.
    EXPECT_EQ(vars["alltime_top"], "Alder");
    EXPECT_EQ(vars["alltime_top_points"], "20");

    std::vector<std::string> lines;
    ASSERT_TRUE(sceneTable(scene, "month-chart", 0, lines, error));
    EXPECT_FALSE(sceneTable(scene, "nonsense", 0, lines, error));
}

TEST(SceneStats, RejectsRowsThatCannotBeCharted) {
    const std::string categories = "category,points,name\nISO,5,image\n";
    const std::string groups = "group,founded\nAlder,2008\n";
    const std::string head = "date,group,category,title,status\n";
    const char* badRows[] = {
        "2009-11-02,Nobody,ISO,One,ok",   "2009-11-02,Alder,RIP,One,ok",
        "2009-12-01,Alder,ISO,One,ok",    "2008-11-02,Alder,ISO,One,ok",
        "2009-13-02,Alder,ISO,One,ok",    "2009-11-02,Alder,ISO,One,maybe",
        "2009-11-02,Alder,ISO,One",
    };
    for (const char* bad : badRows) {
        SceneData scene;
        std::string error;
        EXPECT_FALSE(parseScene(categories, groups, head + bad + "\n", "", "20-12-2009", scene,
                                error))
            << bad;
        EXPECT_NE(error.find("releases line 2"), std::string::npos) << bad << " -> " << error;
    }
    SceneData scene;
    std::string error;
    EXPECT_FALSE(parseScene(categories, groups, head, "year,group,category,count\n2009,Alder,ISO,1\n",
                            "20-12-2009", scene, error))
        << "the archive holds closed years only";
    // The page date must be day first; the year-first order used in the rows is refused.
    EXPECT_FALSE(parseScene(categories, groups, head, "", "2009-12-20", scene, error));
}

}  // namespace
}  // namespace pagec
