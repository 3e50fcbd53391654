// quilltool: the developer tool that drives the program's real logic without a display or an
// audio device, for tests, benchmarks, reviews and the README's pictures. One subcommand per job;
// the only part of the project that reads or writes files.
//
// The audio renderers run in this executable, which links neither the display nor the sound
// output, so a render starts without loading those libraries. The commands that run the reader's
// and the intro's drawing code are handed over (quilltool_commands.h): on Linux to
// quilltool-display beside it.
#include <cstdio>
#include <cstring>

#include "tools/quilltool_args.h"
#include "tools/quilltool_commands.h"

namespace {

int runHelp(int argc, char** argv);

struct Command {
    const char* name;
    const char* summary;
    int (*run)(int argc, char** argv);  // argv[0] is the subcommand's name; null: handed over
};

const Command COMMANDS[] = {
    {"help", "lists the subcommands", runHelp},
    {"pages", "prints the compiled content store as JSON", nullptr},
    {"asset", "writes an embedded picture as PNG", nullptr},
    {"tune", "renders a SID tune to WAV", tools::runTune},
    {"song", "renders an XM song to WAV", tools::runSong},
    {"pageframe", "draws a page on its skin and writes it as PNG", nullptr},
    {"frame", "composes an intro or a reader frame as PNG", nullptr},
};

void printUsage(std::FILE* to) {
    std::fprintf(to, "usage: quilltool COMMAND [ARGS]   (quilltool COMMAND --help for its own)\n\n");
    for (const Command& c : COMMANDS) std::fprintf(to, "  %-10s %s\n", c.name, c.summary);
}

int runHelp(int, char**) {
    printUsage(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        printUsage(stderr);  // asked for nothing: a usage error, as the manual says
        return tools::EXIT_USAGE;
    }
    if (std::strcmp(argv[1], "--help") == 0) return runHelp(argc, argv);
    for (const Command& c : COMMANDS)
        if (std::strcmp(argv[1], c.name) == 0)
            return c.run ? c.run(argc - 1, argv + 1) : tools::handOver(argc, argv);
    std::fprintf(stderr, "quilltool: unknown command %s (try quilltool --help)\n",
                 tools::quoted(argv[1]).c_str());
    return tools::EXIT_USAGE;
}
