// The word lists and title shapes behind scenegen's release titles. Games get the widest range of
// shapes, as real ones do; demos lean on single odd words and party invitations; music disks come
// in series or as albums; manuals are named after their game in the form their group prefers.
#include "tools/scene_names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace scenegen {
namespace {

// Draws one word with equal odds and copies it into a std::string so callers can join it with +. N
// comes from the list's declared size, so that size has to match the number of words: too many
// words fail to compile, but too few leave empty entries at the end which could be drawn here.
// Changing a list's length also changes which word a given random number selects.
template <size_t N>
std::string pick(Rng& rng, const std::array<std::string_view, N>& words) {
    return std::string(words[below(rng, static_cast<int>(N))]);
}

// ----------------------------------------------------------------------------------------------
// Games

constexpr std::array<std::string_view, 64> GAME_ADJECTIVES = {
    "Silent",  "Crimson",   "Frozen",    "Hollow",   "Broken",     "Golden",    "Burning",
    "Hidden",  "Forgotten", "Iron",      "Silver",   "Savage",     "Shattered", "Distant",
    "Endless", "Wild",      "Restless",  "Midnight", "Lost",       "Dark",      "Bright",
    "Final",   "Secret",    "Sunken",    "Haunted",  "Rusty",      "Electric",  "Crooked",
    "Lonely",  "Scarlet",   "Emerald",   "Atomic",   "Cosmic",     "Turbo",     "Mighty",
    "Tiny",    "Ancient",   "Northern",  "Deep",     "Black",      "Twin",      "Seventh",
    "Fallen",  "Rising",    "Howling",   "Painted",  "Sleeping",   "Wandering", "Vanishing",
    "Copper",  "Brass",     "Clockwork", "Molten",   "Feral",      "Gilded",    "Phantom",
    "Stolen",  "Cursed",    "Runaway",   "Galactic", "Mechanical", "Nameless",  "Outer",
    "Sapphire"};

// Kept in the singular, because gameTitle uses these both as they stand and through plural(). A
// new noun needs a plural that the simple rules there can form.
constexpr std::array<std::string_view, 72> GAME_NOUNS = {
    "Harbour", "Orbit",    "Citadel",   "Fortress",  "Kingdom",  "Empire",    "Frontier",
    "Horizon", "Circuit",  "Dungeon",   "Labyrinth", "Tower",    "Lantern",   "Compass",
    "Voyage",  "Station",  "Outpost",   "Colony",    "Reactor",  "Engine",    "Comet",
    "Nebula",  "Island",   "Valley",    "Canyon",    "Desert",   "Jungle",    "Glacier",
    "Swamp",   "Mountain", "Castle",    "Temple",    "Crypt",    "Vault",     "Mine",
    "Foundry", "Garrison", "Legion",    "Squadron",  "Convoy",   "Armada",    "Raider",
    "Hunter",  "Ranger",   "Knight",    "Wizard",    "Smuggler", "Pilot",     "Drifter",
    "Rebel",   "Outlaw",   "Detective", "Pharaoh",   "Samurai",  "Gladiator", "Dragon",
    "Serpent", "Falcon",   "Raven",     "Shark",     "Mantis",   "Gargoyle",  "Golem",
    "Machine", "Protocol", "Cipher",    "Prophecy",  "Crusade",  "Odyssey",   "Siege",
    "Heist",   "Getaway"};

// Written without an article, since they follow phrases such as "Return to " and "Citadels of " as
// well as standing in front of a noun, as in "Karst Outpost".
constexpr std::array<std::string_view, 48> PLACES = {
    "Varrow",     "Kestmoor",     "Ashgrove",  "Dunmarsh",  "Brindle Bay", "Elderfell",
    "Farrowdale", "Grimhollow",   "Halvard",   "Islemere",  "Karst",       "Lorn",
    "Mirefield",  "Norhaven",     "Oskara",    "Pellmere",  "Quillon",     "Ravensmoor",
    "Solmar",     "Tarnhold",     "Vantor",    "Westmarch", "Zarvia",      "Aldenmoor",
    "Brakkus",    "Cathmor",      "Drennan",   "Everwood",  "Fenlow",      "Galdor",
    "Hexley",     "Irongate",     "Kaldra",    "Lunmere",   "Morvane",     "Nethergate",
    "Oakhollow",  "Pyrrhos",      "Rimeholt",  "Sarnath",   "Umbra",       "Vexmoor",
    "Wyrmwood",   "Corrin Reach", "Saltfjord", "Tessaly",   "Orlen",       "Blackwater Keep"};

// Each name is followed by "'s ", and docTitle later looks for that same text to recognise a
// possessive title.
constexpr std::array<std::string_view, 20> HEROES = {
    "Captain Ferro", "Doctor Quill", "Professor Tansy", "Agent Moss",  "Major Brask",
    "Sir Garrow",    "Lady Venn",    "Uncle Bertram",   "Granny Pike", "Baron Voss",
    "Madame Orla",   "Little Pip",   "Max Bolt",        "Ruby Steel",  "Jack Tarrant",
    "Nell Cobb",     "Rex Ryder",    "Zara Quint",      "Otto Kroll",  "Mabel Finch"};

// These follow a possessive, so none starts with an article: "Granny Pike's Airship".
constexpr std::array<std::string_view, 20> HERO_THINGS = {
    "Revenge",   "Voyage",  "Last Case", "Great Escape", "Secret",    "Treasure", "Inventions",
    "Nightmare", "Holiday", "Return",    "Mission",      "Adventure", "Gambit",   "Gold",
    "Labyrinth", "Airship", "Trial",     "Menagerie",    "Rescue",    "Folly"};

// The trailing space is part of each entry, because gameTitle appends the place with no separator
// of its own.
constexpr std::array<std::string_view, 22> LEADS = {
    "Return to ",  "Escape from ",  "Tales of ",      "Legend of ",   "Beyond ",    "Quest for ",
    "Journey to ", "Battle for ",   "Mystery of ",    "Heart of ",    "Operation ", "Siege of ",
    "Lords of ",   "Shadows over ", "Last Train to ", "Flight from ", "Gates of ",  "Fall of ",
    "Secrets of ", "War on ",       "Defenders of ",  "Road to "};

// Kept apart from LEADS because these end in "the " and so need a common noun or a title after
// them, as in "Lair of the Yeti", where a bare place name would read wrongly.
constexpr std::array<std::string_view, 14> THE_LEADS = {
    "Curse of the ",  "Revenge of the ", "Attack of the ", "Night of the ",  "Rise of the ",
    "Shadow of the ", "Return of the ",  "Hunt for the ",  "Temple of the ", "Lair of the ",
    "Call of the ",   "Wrath of the ",   "Eye of the ",    "Legend of the "};

// Who or what the phrases above are about.
constexpr std::array<std::string_view, 22> BEINGS = {
    "Pharaoh",   "Dragon", "Serpent",  "Falcon",   "Raven",      "Gargoyle",    "Golem", "Samurai",
    "Gladiator", "Wizard", "Mantis",   "Shark",    "Kraken",     "Necromancer", "Lich",  "Yeti",
    "Warlord",   "Sphinx", "Minotaur", "Basilisk", "Moth Queen", "Iron Duke"};

// Second halves for a singular game noun, as in "Comet Patrol".
constexpr std::array<std::string_view, 16> NOUN_TAILS = {
    "Wars",  "Run",    "Rush",  "Blast",  "Patrol", "Command", "Quest",   "Fever",
    "Mania", "Strike", "Racer", "Attack", "Frenzy", "Escape",  "Tactics", "Panic"};

// Capitalised first halves for compound(), which joins them to a lower-case tail to make a single
// word.
constexpr std::array<std::string_view, 28> COMPOUND_HEADS = {
    "Storm",   "Sky",   "Iron", "Star", "Sun",   "Moon",  "Fire", "Frost", "Shadow", "Steel",
    "Thunder", "Night", "Dawn", "Wind", "Stone", "Blade", "Sea",  "Dust",  "Ash",    "Spell",
    "Rune",    "Glow",  "Mud",  "Road", "Rock",  "Nova",  "Void", "Hex"};

// Lower case on purpose: compound() does not change case, so "Storm" and "rider" give
// "Stormrider".
constexpr std::array<std::string_view, 26> COMPOUND_TAILS = {
    "rider", "runner", "breaker", "hawk", "fall",    "forge", "watch",  "walker",  "strike",
    "hold",  "born",   "bound",   "lord", "keeper",  "wing",  "chaser", "crusher", "quest",
    "craft", "light",  "ward",    "wake", "slinger", "drift", "heart",  "gate"};

// Placed after a compound name and ": ", so an entry may open with its own "The".
constexpr std::array<std::string_view, 24> SUBTITLES = {
    "The Long Night",  "Second Wave",    "Dark Tide", "Reckoning",    "Homecoming",
    "The Lost Levels", "Redux",          "Arena",     "Gold Edition", "Director's Cut",
    "Tournament",      "Origins",        "Aftermath", "Resurrection", "Red Dawn",
    "Endgame",         "Frostbite",      "Nightfall", "Gauntlet",     "Deep Space",
    "Undercity",       "The Iron Coast", "Overdrive", "Exodus"};

// Does double duty: gameTitle builds titles from these words and hasPlaces searches titles for
// them. A word added here therefore also rules out map and level code documents for every game
// whose title contains it. The length must stay equal to that of SIM_SUBJECTS, because hasPlaces
// loops over pointers to both lists and they need one common type.
constexpr std::array<std::string_view, 18> SPORTS = {
    "Snooker",   "Darts",   "Ice Hockey", "Handball", "Bowling", "Rally",
    "Tennis",    "Cricket", "Rugby",      "Curling",  "Golf",    "Football",
    "Motocross", "Sailing", "Skiing",     "Boxing",   "Pinball", "Chess"};

constexpr std::array<std::string_view, 8> SPORT_TAILS = {
    "Manager", "Challenge", "Championship", "Masters", "Pro", "Deluxe", "Stars", "Legends"};

// Searched by hasPlaces like SPORTS, and tied to the same length. The subject marks a simulation
// there rather than the tail, since a tail such as "Empire" is also an ordinary game noun.
constexpr std::array<std::string_view, 18> SIM_SUBJECTS = {
    "Lighthouse", "Ferry", "Railway",   "Airport", "Bakery",       "Zoo",
    "Hotel",      "Farm",  "Circus",    "Brewery", "Tram",         "Lumberjack",
    "Bus",        "Pizza", "Submarine", "Tractor", "Fire Brigade", "Canal Boat"};

constexpr std::array<std::string_view, 6> SIM_TAILS = {"Tycoon", "Simulator", "Manager",
                                                       "Empire", "Story",     "Builder"};

// Starts at "Two" so that the plural noun which follows a count agrees with it.
constexpr std::array<std::string_view, 10> COUNTS = {
    "Two", "Three", "Four", "Five", "Six", "Seven", "Nine", "Ten", "Twelve", "Thirteen"};

// Forms a regular English plural from the ending alone, with no table of exceptions. The noun must
// not be empty, because back() has no character to return then.
std::string plural(const std::string& noun) {
    // Endings that need an extra syllable: "Fortress" gives "Fortresses" and "Lich" would give
    // "Liches". "Pharaoh" ends in neither "ch" nor "sh", so it drops through to a plain "s".
    const char last = noun.back();
    if (last == 's' || last == 'x' || noun.ends_with("ch") || noun.ends_with("sh"))
        return noun + "es";
    // Only a y after a consonant turns into "ies": "Colony" gives "Colonies", while "Valley" has a
    // vowel before the y and gives "Valleys". The size test comes first so that noun.size() - 2
    // cannot wrap around on a one-letter noun.
    if (last == 'y' && noun.size() > 1 &&
        std::string_view("aeiou").find(noun[noun.size() - 2]) == std::string_view::npos)
        return noun.substr(0, noun.size() - 1) + "ies";
    return noun + "s";
}

// With 28 heads and 26 tails there are 728 possible pairs.
std::string compound(Rng& rng) {
    return pick(rng, COMPOUND_HEADS) + pick(rng, COMPOUND_TAILS);
}

// ----------------------------------------------------------------------------------------------
// Demos and music

constexpr std::array<std::string_view, 84> DEMO_WORDS = {
    "Afterglow",  "Undertow",  "Halcyon",   "Parallax",  "Phosphor",     "Lumen",     "Fathom",
    "Stasis",     "Ripple",    "Monolith",  "Reverie",   "Kaleidoscope", "Solstice",  "Aurora",
    "Prism",      "Vortex",    "Helix",     "Mirage",    "Tessellate",   "Chroma",    "Isotope",
    "Fractal",    "Cascade",   "Drone",     "Velour",    "Silhouette",   "Nocturne",  "Fugue",
    "Lullaby",    "Gravity",   "Inertia",   "Entropy",   "Origami",      "Mosaic",    "Filament",
    "Glasswork",  "Tangent",   "Axiom",     "Meridian",  "Equinox",      "Threshold", "Hinterland",
    "Wavelength", "Polaris",   "Zenith",    "Nadir",     "Oscillate",    "Moire",     "Voxel",
    "Raster",     "Sprawl",    "Borealis",  "Caldera",   "Dervish",      "Flux",      "Glacial",
    "Harmonic",   "Infra",     "Jetstream", "Kinetic",   "Lattice",      "Magnetar",  "Nimbus",
    "Obsidian",   "Pendulum",  "Quasar",    "Resonance", "Spectral",     "Tundra",    "Umbral",
    "Vertigo",    "Whirl",     "Xenon",     "Yonder",    "Zephyr",       "Catalyst",  "Driftwood",
    "Interlude",  "Lanthanum", "Murmur",    "Overcast",  "Palimpsest",   "Quiver",    "Sundial"};

// Shared by demoTitle and musicTitle, so a change here affects both kinds of release.
constexpr std::array<std::string_view, 26> DEMO_ADJECTIVES = {
    "Electric", "Liquid", "Hollow",   "Paper",  "Glass",   "Broken", "Quiet",
    "Slow",     "Violet", "Amber",    "Cobalt", "Velvet",  "Silver", "Tangerine",
    "Endless",  "Second", "Little",   "Warm",   "Cold",    "Soft",   "Loud",
    "Pale",     "Sodium", "Magnetic", "Folded", "Borrowed"};

// Several entries are plural already, such as "Dreams" and "Echoes", so this list is not passed
// through plural().
constexpr std::array<std::string_view, 24> DEMO_NOUNS = {
    "Dreams", "Motion", "Echoes", "Garden",    "Machine",  "Weather",  "Signal", "Summer",
    "Winter", "Heart",  "Engine", "Satellite", "Orchard",  "Circuit",  "Tide",   "Fever",
    "Noise",  "Lights", "Hours",  "Static",    "Daydream", "Overture", "Drift",  "Geometry"};

// Complete titles, used exactly as written.
constexpr std::array<std::string_view, 30> DEMO_PHRASES = {"We Were Never Here",
                                                           "Nobody Sleeps",
                                                           "Until the Lights Go Out",
                                                           "Count to Ten",
                                                           "Made in the Cellar",
                                                           "Do Not Adjust",
                                                           "Left of Centre",
                                                           "Still Rendering",
                                                           "Small Hours",
                                                           "Half Past Never",
                                                           "Cold Coffee",
                                                           "Ten Fingers",
                                                           "Under the Floorboards",
                                                           "Everything Is Fine",
                                                           "Second Thoughts",
                                                           "No Signal",
                                                           "Out of Phase",
                                                           "Low Battery",
                                                           "Press Play",
                                                           "Not a Demo",
                                                           "Mind the Gap",
                                                           "Tuesday Forever",
                                                           "All the Small Things Move",
                                                           "Nowhere Fast",
                                                           "Sixty Frames",
                                                           "Off by One",
                                                           "Rain on Glass",
                                                           "Keep the Change",
                                                           "Lights Out at Nine",
                                                           "One More Frame"};

// Names without a year; demoTitle adds the year and "Invitation".
constexpr std::array<std::string_view, 14> PARTIES = {
    "Riverbyte",    "Tinsel Jam",   "Gravel Party", "Lakeside Byte", "Sunday Scene",
    "Byte Harbour", "Cold Solder",  "Attic Party",  "Fjordline",     "Midsummer Jam",
    "Rustbelt",     "Harvest Byte", "Lowland",      "Northern Spark"};

// Singular nouns that musicTitle uses both bare, as in "The Kite EP", and through plural(), as in
// "Songs for Ferries". musicSeries also takes its lead word from here half the time.
constexpr std::array<std::string_view, 30> MUSIC_NOUNS = {
    "Lantern",  "Postcard",   "Umbrella",  "Tram",      "Teacup",  "Sparrow",
    "Bicycle",  "Lighthouse", "Kite",      "Ferry",     "Orchard", "Attic",
    "Radio",    "Window",     "Pocket",    "Carousel",  "Harbour", "Sundial",
    "Telegram", "Comet",      "Snowfall",  "Cassette",  "Meadow",  "Chimney",
    "Clock",    "Puddle",     "Satellite", "Staircase", "Marble",  "Tuesday"};

// Follow either a group's first word or a music noun, giving names such as "Teacup Sessions".
constexpr std::array<std::string_view, 14> SERIES_TAILS = {
    "Tapes",   "Sessions",   "Jams",     "Loops", "Chip Sketches", "Tracks", "Sound Files",
    "Noodles", "Sketchbook", "Songbook", "Beats", "Transmissions", "Cuts",   "Wax"};

// ----------------------------------------------------------------------------------------------
// Tools

constexpr std::array<std::string_view, 36> TOOL_HEADS = {
    "Sprite", "Tile",   "Pixel",  "Byte",    "Disk",   "Sector",   "Wave",    "Char",  "Font",
    "Map",    "Crunch", "Pack",   "Patch",   "Hex",    "Code",     "Macro",   "Bit",   "Loader",
    "Sound",  "Copy",   "Sample", "Note",    "Track",  "Screen",   "Palette", "Level", "Menu",
    "Text",   "Script", "Image",  "Archive", "Serial", "Joystick", "Raster",  "Intro", "Tape"};

// Lower case so that toolName can glue them on directly; the shapes that need a capital pass them
// through capitalised().
constexpr std::array<std::string_view, 28> TOOL_TAILS = {
    "smith",  "forge",  "mill",   "press", "lab",     "studio", "maker",
    "doctor", "master", "wizard", "kit",   "squeeze", "packer", "stitcher",
    "ripper", "viewer", "scope",  "mate",  "sorter",  "ledger", "loom",
    "sieve",  "mapper", "shaper", "probe", "bench",   "vise",   "tracker"};

// Takes the word by value, so the caller's copy keeps its lower case.
std::string capitalised(std::string word) {
    // toupper is undefined for negative values other than EOF, and plain char may be signed, hence
    // the step through unsigned char.
    word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
    return word;
}

}  // namespace

// One step of the SplitMix64 generator. The only state is a 64-bit counter, so equal states always
// give equal sequences, and copying an Rng copies its position in the stream.
uint64_t nextRandom(Rng& rng) {
    // The increment is odd, so the counter passes through all 2^64 values before it repeats.
    // Unsigned overflow wraps and is part of the method.
    uint64_t z = (rng.state += 0x9E3779B97F4A7C15ull);
    // The shifts and multiplications spread each counter bit over the whole word, so neighbouring
    // counter values give unrelated results. The counter itself is not touched again.
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Returns a number from 0 to n - 1 and uses up exactly one random number. n must be positive: zero
// would divide by zero, and a negative n would turn into a huge unsigned divisor. The remainder
// favours low results slightly when n is not a power of two, but by far too little to matter for
// lists this short.
int below(Rng& rng, int n) {
    return static_cast<int>(nextRandom(rng) % static_cast<uint64_t>(n));
}

// The odds are in thousandths: 500 is an even chance, 0 never succeeds and 1000 always does. One
// number is drawn whatever the odds, so changing them does not shift the draws that follow.
bool chance(Rng& rng, int permille) {
    return below(rng, 1000) < permille;
}

// Gives each purpose its own generator under a shared seed, so that extra draws made for one
// purpose leave the results of another unchanged. The same seed and purpose always give the same
// stream, and renaming a purpose changes everything drawn from it.
Rng streamFor(uint64_t seed, const std::string& purpose) {
    uint64_t h = 0xCBF29CE484222325ull;  // FNV-1a
    // Reading the bytes as unsigned char keeps a character above 127 from being sign-extended,
    // which would flip the upper bits of the hash and make it depend on the platform's char.
    for (unsigned char c : purpose) h = (h ^ c) * 0x100000001B3ull;
    Rng rng{seed ^ h};
    // The first number is thrown away, so callers start from the second step of the stream.
    nextRandom(rng);
    return rng;
}

// Chooses one of 16 equally likely slots and fills in its shape. The number of draws differs
// between shapes, so adding a draw or a case changes the titles that follow from the same Rng.
std::string gameTitle(Rng& rng) {
    switch (below(rng, 16)) {
        // Two slots share the plain adjective and noun pair, giving it 2 chances in 16 against 1
        // for each other case.
        case 0:
        case 1:
            return pick(rng, GAME_ADJECTIVES) + " " + pick(rng, GAME_NOUNS);
        case 2:
            return "The " + pick(rng, GAME_ADJECTIVES) + " " + pick(rng, GAME_NOUNS);
        case 3:
            return "The " + plural(pick(rng, GAME_NOUNS)) + " of " + pick(rng, PLACES);
        case 4:
            return plural(pick(rng, GAME_NOUNS)) + " of " + pick(rng, PLACES);
        case 5:
            return compound(rng);
        case 6:
            return compound(rng) + ": " + pick(rng, SUBTITLES);
        case 7:
            return pick(rng, LEADS) + pick(rng, PLACES);
        case 8:
            return pick(rng, THE_LEADS) + pick(rng, BEINGS);
        case 9:
            return pick(rng, HEROES) + "'s " + pick(rng, HERO_THINGS);
        case 10:
            // An even choice between a dated title, "Pro Golf 2009" or "Pro Golf 2010", and an
            // undated one such as "Golf Masters". The year is drawn only for the dated form.
            return chance(rng, 500)
                       ? "Pro " + pick(rng, SPORTS) + " " + std::to_string(2009 + below(rng, 2))
                       : pick(rng, SPORTS) + " " + pick(rng, SPORT_TAILS);
        case 11:
            return pick(rng, SIM_SUBJECTS) + " " + pick(rng, SIM_TAILS);
        case 12:
            return pick(rng, COUNTS) + " " + plural(pick(rng, GAME_NOUNS));
        case 13:
            return pick(rng, PLACES) + " " + pick(rng, GAME_NOUNS);
        case 14:
            return pick(rng, GAME_NOUNS) + " " + pick(rng, NOUN_TAILS);
        // Slot 15: a new two-word title goes straight to sequelTitle. No game noun is a number or
        // a Roman numeral, so it always comes back with " 2" or " II" added.
        default:
            return sequelTitle(rng, pick(rng, GAME_ADJECTIVES) + " " + pick(rng, GAME_NOUNS));
    }
}

// Names the follow-up to a game by counting up a number or numeral at its end, or by adding one if
// there is none. The generator is used only in the second case.
std::string sequelTitle(Rng& rng, const std::string& game) {
    // Indexed by value, so ROMAN[3] is "III"; the empty entry at 0 only keeps the positions
    // aligned.
    constexpr std::array<std::string_view, 5> ROMAN = {"", "I", "II", "III", "IV"};
    // A one-word title has no space: last is then empty, and substr(0, npos) makes base the whole
    // title.
    const size_t space = game.rfind(' ');
    const std::string last = space == std::string::npos ? "" : game.substr(space + 1);
    const std::string base = game.substr(0, space);
    // The empty check is needed because all_of is true for an empty range and stoi would throw on
    // an empty string. "Iron Tower 2" becomes "Iron Tower 3", and "99" goes on to "100". The
    // length limit keeps a four-digit year such as 2010 from being counted up as a sequel number,
    // and keeps stoi well within range.
    if (!last.empty() && std::all_of(last.begin(), last.end(), ::isdigit) && last.size() < 3)
        return base + " " + std::to_string(std::stoi(last) + 1);
    // Starts at "II", so a final "I" is not read as a numeral, and stops while n + 1 is still
    // inside the table: "II" becomes "III" and "III" becomes "IV".
    for (size_t n = 2; n + 1 < ROMAN.size(); ++n)
        if (last == ROMAN[n]) return base + " " + std::string(ROMAN[n + 1]);
    // The full title is kept here, with " 2" in 600 cases out of 1000 and " II" in the rest.
    return game + (chance(rng, 600) ? " 2" : " II");
}

// Ten equal slots, three of them for a single word as it stands and one more for the same word in
// lower case. The year matters only to the invitation.
std::string demoTitle(Rng& rng, int year) {
    switch (below(rng, 10)) {
        case 0:
        case 1:
        case 2:
            return pick(rng, DEMO_WORDS);
        case 3: {
            std::string word = pick(rng, DEMO_WORDS);
            for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return word;
        }
        case 4:
        case 5:
            return pick(rng, DEMO_ADJECTIVES) + " " + pick(rng, DEMO_NOUNS);
        case 6:
            return pick(rng, DEMO_PHRASES);
        case 7:
            // An invitation comes out ahead of its party, so a demo from 2009 invites people to
            // "Lowland 2010 Invitation".
            return pick(rng, PARTIES) + " " + std::to_string(year + 1) + " Invitation";
        case 8:
            return pick(rng, DEMO_WORDS) + (chance(rng, 500) ? " 4k" : " 64k");
        default:
            return pick(rng, DEMO_NOUNS) + " of " + pick(rng, DEMO_WORDS);
    }
}

// Nine equally likely shapes. The game may be empty, and only the soundtrack slot looks at it.
std::string musicTitle(Rng& rng, const std::string& game) {
    switch (below(rng, 9)) {
        case 0:
            return pick(rng, DEMO_ADJECTIVES) + " " + plural(pick(rng, MUSIC_NOUNS));
        case 1:
            return "Songs for " + plural(pick(rng, MUSIC_NOUNS));
        case 2:
            return "Music from " + pick(rng, PLACES);
        case 3:
            return pick(rng, MUSIC_NOUNS) + " & " + pick(rng, MUSIC_NOUNS);
        case 4:
            return "The " + pick(rng, MUSIC_NOUNS) + " EP";
        case 5:
            // Without a game to name, this slot falls back to a title that needs none, so it still
            // returns something usable.
            return game.empty() ? "Tunes from the " + pick(rng, MUSIC_NOUNS)
                                : "Soundtrack to " + game;
        case 6:
            return pick(rng, COUNTS) + " Songs about " + plural(pick(rng, MUSIC_NOUNS));
        case 7:
            return "Late Night " + plural(pick(rng, MUSIC_NOUNS));
        default:
            return pick(rng, DEMO_WORDS) + " Remixed";
    }
}

// Makes the common part of a series name; no volume number is added here.
std::string musicSeries(Rng& rng, const std::string& group) {
    // For a one-word group, find returns npos and substr then keeps the whole name.
    const std::string first = group.substr(0, group.find(' '));
    const std::string word = chance(rng, 500) ? first : pick(rng, MUSIC_NOUNS);
    return word + " " + pick(rng, SERIES_TAILS);
}

std::string toolName(Rng& rng) {
    // Both words are drawn before the shape, so each call uses three random numbers whichever
    // shape comes up.
    const std::string head = pick(rng, TOOL_HEADS), tail = pick(rng, TOOL_TAILS);
    // From "Pixel" and "forge" the four shapes give "Pixelforge", "PixelForge", "Pixel Forge" and
    // "Pixel-Forge".
    switch (below(rng, 4)) {
        case 0:
            return head + tail;
        case 1:
            return head + capitalised(tail);
        case 2:
            return head + " " + capitalised(tail);
        default:
            return head + "-" + capitalised(tail);
    }
}

// Sports and simulations have no rooms to map and no levels to skip.
bool hasPlaces(const std::string& game) {
    // The search covers the whole title and respects case, so the word is found in "Pro Golf 2010"
    // and still found once a sequel number has been added. It also matches inside a longer word,
    // which matters when adding short entries such as "Bus".
    for (const auto* list : {&SPORTS, &SIM_SUBJECTS})
        for (std::string_view w : *list)
            if (game.find(w) != std::string::npos) return false;
    return true;
}

// Builds the title for one numbered form, with no randomness, so the same arguments always give
// the same result. An empty string means that the form does not suit this game or that the title
// is too long; callers have to check for it. Renumbering the cases would change the titles of
// existing form numbers.
std::string docTitle(int form, const std::string& game, int maxLength) {
    // Drops a leading "The " for the Handbook form, which adds its own: "The Frozen Citadel" gives
    // "The Frozen Citadel Handbook" and not a doubled article.
    const std::string bare = game.starts_with("The ") ? game.substr(4) : game;
    // The space after the s limits this to a possessive inside the title, as in "Captain Ferro's
    // Revenge".
    const bool possessive = game.find("'s ") != std::string::npos;
    std::string title;
    switch (form) {
        case 0:
            title = game + " Walkthrough";
            break;
        case 1:
            title = game + " Complete Solution";
            break;
        case 2:
            // Refused for sports and simulations through hasPlaces, as are the level code and room
            // map forms below.
            title = hasPlaces(game) ? game + " Maps" : "";
            break;
        case 3:
            title = game + " Reference Card";
            break;
        case 4:
            title = game + " Manual";
            break;
        case 5:
            title = game + " Hint Book";
            break;
        case 6:
            title = game + " Cheat Sheet";
            break;
        case 7:
            title = game + " Strategy Guide";
            break;
        case 8:
            title = hasPlaces(game) ? game + " Level Codes" : "";
            break;
        case 9:
            title = game + " Player's Guide";
            break;
        case 10:
            title = game + " Field Notes";
            break;
        case 11:
            title = "Solving " + game;
            break;
        case 12:
            title = "Beating " + game;
            break;
        case 13:
            title = "A Guide to " + game;
            break;
        case 14:
            // A possessive name cannot take an article in front: "The Captain Ferro's Revenge
            // Handbook" would be wrong, so the form is refused.
            title = possessive ? "" : "The " + bare + " Handbook";
            break;
        case 15:
            // Avoids "Secrets of Secrets of Karst" for games that already open with that word.
            title = game.starts_with("Secrets") ? "" : "Secrets of " + game;
            break;
        case 16:
            title = hasPlaces(game) ? game + ": Every Room Mapped" : "";
            break;
        case 17:
            title = game + " FAQ";
            break;
        case 18:
            title = game + " Quick Start";
            break;
        case 19:
            title = "Mastering " + game;
            break;
        case 20:
            title = "Notes on " + game;
            break;
        case 21:
            title = game + " Codex";
            break;
        case 22:
            title = "Inside " + game;
            break;
        // Form 23 and any number outside the listed range, negative ones included, end up here.
        default:
            title = game + " Annotated";
            break;
    }
    // A title that is too long is rejected whole, never cut. "Silent Harbour Walkthrough" has 26
    // characters, so it passes with a limit of 26 and gives an empty string with 25. The length is
    // counted in bytes, and the cast keeps the comparison signed.
    return static_cast<int>(title.size()) <= maxLength ? title : "";
}

}  // namespace scenegen
