// Titles for the chart dataset's releases, as scenegen invents them: games, demos, music disks,
// tools and the manuals and walkthroughs that name a game. Each kind has its own habits; the word
// lists are fixed and every choice comes from the caller's Rng, so the same seed gives the same
// titles on every platform. Build-time only.
#pragma once
#include <cstdint>
#include <string>

namespace scenegen {

// splitmix64: a small generator of our own, as the standard library's distributions may differ
// between implementations.
struct Rng {
    uint64_t state = 0;
};

uint64_t nextRandom(Rng& rng);
// 0..n-1 (n > 0).
int below(Rng& rng, int n);
// True with the chance permille / 1000.
bool chance(Rng& rng, int permille);
// A generator of its own for one purpose, so that changing how one part of the dataset draws its
// numbers leaves the others as they were.
Rng streamFor(uint64_t seed, const std::string& purpose);

// A game title ("The Sunken Citadel", "Ferry Simulator", "Stormrider: Second Wave" ...).
std::string gameTitle(Rng& rng);
// The next game of a series: "Harbour Run" -> "Harbour Run 2" or "Harbour Run II"; "Harbour Run 2"
// -> "Harbour Run 3", "Harbour Run II" -> "Harbour Run III".
std::string sequelTitle(Rng& rng, const std::string& game);
// A demo or intro title; year is the one the scene is in, for party invitations.
std::string demoTitle(Rng& rng, int year);
// A music disk that stands alone; game is a recent game whose soundtrack it may be.
std::string musicTitle(Rng& rng, const std::string& game);
// The name of a music disk series ("Emberoak Sessions"); group may lend its first word.
std::string musicSeries(Rng& rng, const std::string& group);
// The name of a tool, without its version ("Spritesmith", "Sector Mapper").
std::string toolName(Rng& rng);

// How a group titles its manuals and walkthroughs: a few forms it keeps to.
constexpr int DOC_FORMS = 24;
// A manual or walkthrough of game in form 0..DOC_FORMS-1; empty when the form does not suit the
// game (maps of a snooker game) or the title would be longer than maxLength.
std::string docTitle(int form, const std::string& game, int maxLength);

}  // namespace scenegen
