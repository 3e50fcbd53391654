// The drawing commands' dispatch, shared by quilltool-display and the Windows quilltool.
#include <cstdio>
#include <cstring>

#include "tools/quilltool_args.h"
#include "tools/quilltool_commands.h"

namespace tools {
namespace {

struct Command {
    const char* name;
    int (*run)(int argc, char** argv);  // argv[0] is the subcommand's name
};

const Command COMMANDS[] = {
    {"pages", runPages},
    {"asset", runAsset},
    {"pageframe", runPageFrame},
    {"frame", runFrame},
};

}  // namespace

int runDrawing(int argc, char** argv) {
    if (argc >= 2)
        for (const Command& c : COMMANDS)
            if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 1, argv + 1);
    std::fprintf(stderr, "quilltool-display: run it as quilltool COMMAND (try quilltool --help)\n");
    return EXIT_USAGE;
}

}  // namespace tools
