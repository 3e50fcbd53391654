// Entry point: the command line's answers, or the program flow with its exit status. A display
// that cannot be opened is said on standard error before the status -1.
#include <cstdio>
#include <cstdlib>

#include "app/command_line.h"
#include "app/program_flow.h"
#include "platform/video.h"
#ifdef __EMSCRIPTEN__
#include "module/output.h"
#include "platform/web/frame_tasks.h"
#endif

int main(int argc, char** argv) {
    const app::CommandLine line = app::readCommandLine(argc, argv);
    switch (line.request) {
        case app::Request::HELP:
            std::fputs(app::usageText().c_str(), stdout);
            return 0;
        case app::Request::VERSION:
            std::fputs(app::versionText().c_str(), stdout);
            return 0;
        case app::Request::MISTAKE:
            std::fprintf(stderr, "quillmark: %s\n", line.mistake.c_str());
            return 2;
        case app::Request::RUN:
            break;
    }
#ifdef __EMSCRIPTEN__
    // A page has one thread: the song's ring is refilled once a frame instead of by a thread.
    XmSetOutputThreadEnabled(false);
    platform::setFrameTask(XmPollOutput);
#endif
    const int status = app::runProgram(line.windowed);
    if (status == -1) std::fprintf(stderr, "quillmark: %s\n", platform::videoFailure());
#ifdef __EMSCRIPTEN__
    // A main that has waited for frames returns to nobody: only an exit tells the page the end.
    std::exit(status);
#endif
    return status;
}
