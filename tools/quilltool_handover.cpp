// quilltool's hand-over on Linux: the drawing commands run in quilltool-display, which takes the
// place of this process. The helper is beside quilltool in the build tree and in
// ../lib/quillmark/ from it where it is installed, out of the user's path.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/quilltool_args.h"
#include "tools/quilltool_commands.h"

namespace tools {

int handOver(int, char** argv) {
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        std::fprintf(stderr, "quilltool: cannot find its own executable: %s\n",
                     std::strerror(errno));
        return EXIT_FAILED;
    }
    const std::string own(self, static_cast<size_t>(n));
    const std::string dir = own.substr(0, own.rfind('/') + 1);
    std::string tried;
    for (const char* place : {"", "../lib/quillmark/"}) {
        std::string path = dir + place + "quilltool-display";
        argv[0] = path.data();
        execv(path.c_str(), argv);
        tried += (tried.empty() ? "" : " or ") + quoted(path);
    }
    std::fprintf(stderr, "quilltool: cannot run %s: %s\n", tried.c_str(), std::strerror(errno));
    return EXIT_FAILED;
}

}  // namespace tools
