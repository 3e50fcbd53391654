// The subcommands of quilltool, one file each. Each takes its arguments with argv[0] naming the
// subcommand, prints --help, reports an error in one line and returns the process's exit status
// (see quilltool_args.h).
#pragma once

namespace tools {

int runPages(int argc, char** argv);      // the compiled content store as JSON
int runAsset(int argc, char** argv);      // an embedded picture as PNG
int runTune(int argc, char** argv);       // a SID tune rendered to WAV
int runSong(int argc, char** argv);       // an XM song rendered to WAV
int runPageFrame(int argc, char** argv);  // a page on its skin, composed and written as PNG
int runFrame(int argc, char** argv);      // an intro or reader frame composed offline as PNG

// The drawing commands (pages, asset, pageframe, frame) with quilltool's own arguments, argv[1]
// naming the command; the exit status, or EXIT_USAGE for a command that is not one of them.
int runDrawing(int argc, char** argv);

// How quilltool runs a drawing command: on Linux it replaces itself with quilltool-display, from
// its own directory or ../lib/quillmark/ beside it, so that the display and sound libraries stay
// out of its start-up (returns EXIT_FAILED only when that fails); on Windows, where there is
// nothing to keep out, it runs the command itself.
int handOver(int argc, char** argv);

}  // namespace tools
