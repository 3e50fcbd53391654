// quilltool-display: the quilltool commands that run the program's drawing code, and with it the
// display and sound libraries; quilltool hands these commands over with its own arguments.
#include <cstdio>
#include <cstring>

#include "tools/quilltool_commands.h"

namespace {

struct Command {
    const char* name;
    int (*run)(int argc, char** argv);  // argv[0] is the subcommand's name
};

const Command COMMANDS[] = {
    {"pages", tools::runPages},
    {"asset", tools::runAsset},
    {"pageframe", tools::runPageFrame},
    {"frame", tools::runFrame},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2)
        for (const Command& c : COMMANDS)
            if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 1, argv + 1);
    std::fprintf(stderr, "quilltool-display: run it as quilltool COMMAND (try quilltool --help)\n");
    return 2;
}
