// quilltool's hand-over on Linux: the drawing commands run in quilltool-display, which takes the
// place of this process.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/quilltool_commands.h"

namespace tools {

int handOver(int, char** argv) {
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        std::fprintf(stderr, "quilltool: cannot find its own executable: %s\n",
                     std::strerror(errno));
        return 2;
    }
    std::string path(self, static_cast<size_t>(n));
    path = path.substr(0, path.rfind('/') + 1) + "quilltool-display";
    argv[0] = path.data();
    execv(path.c_str(), argv);
    std::fprintf(stderr, "quilltool: cannot run %s: %s\n", path.c_str(), std::strerror(errno));
    return 2;
}

}  // namespace tools
