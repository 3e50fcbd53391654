// quilltool-display: the quilltool commands that run the program's drawing code, and with it the
// display and sound libraries; quilltool hands these commands over with its own arguments.
#include "tools/quilltool_commands.h"

int main(int argc, char** argv) { return tools::runDrawing(argc, argv); }
