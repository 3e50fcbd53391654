// The issue's twenty pages and its facts, compiled at build time from the page sources, the chart
// desk's dataset and issue_facts.txt. Constant data; any thread may read it.
#pragma once

namespace assets {

constexpr int PAGE_COUNT = 20;

// One page line as the content store holds it: CP437 text, 80 colour characters, 80 face
// characters and the rule style as a decimal string.
struct PageLine {
    const char* text;
    const char* colours;
    const char* faces;
    const char* rule;
};

// Rows of page p (1..20) from its empty first line to its end marker; null for any other p.
const PageLine* pageRows(int page);

// Number of rows of page p, end marker included; 0 for any other p.
int pageRowCount(int page);

// The values of issue_facts.txt, in CP437; songs indexed 0..3 for songs 1..4.
struct IssueFacts {
    const char* issueNumber;
    const char* releaseDate;       // DD-MM-YYYY
    const char* releaseDateWords;  // upper case, as the scroller shows it
    const char* sidComposer;
    const char* sidReplayAuthor;
    const char* songTitle[4];
    const char* songComposer[4];
};

const IssueFacts& issueFacts();

}  // namespace assets
