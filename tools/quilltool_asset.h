// quilltool asset NAME --out FILE.png [--scale N]: an embedded picture as PNG.
#pragma once

namespace tools {

// argv[0] is "asset". Returns the process exit status; errors print one line.
int runAsset(int argc, char** argv);

}  // namespace tools
