// Entry point: the command line is ignored; the exit status is the program flow's.
#include "app/program_flow.h"

int main() { return app::runProgram(); }
