// quilltool's hand-over on Windows: the program's libraries are Windows' own, so the drawing
// commands run in quilltool itself, which stays one file.
#include "tools/quilltool_commands.h"

namespace tools {

int handOver(int argc, char** argv) { return runDrawing(argc, argv); }

}  // namespace tools
