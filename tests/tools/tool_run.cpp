// quilltool run in a child process with its output caught (see tool_run.h).
#include "tests/tools/tool_run.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

namespace {

// Starts the tool in a forked child whose standard output and error go into two pipes. The child
// applies its limits to itself just before exec, so the test process keeps its own rights and
// signals. The parent reads both pipes to their end and only then collects the exit status.
void becomeLimited(Limit limit) {
    if (limit == Limit::SMALL_FILES) {
        const rlimit small{16 << 10, 16 << 10};
        std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &small);
    }
    // Groups and gid go first, since after setuid the process no longer has the right to change
    // them.
    if (limit == Limit::UNPRIVILEGED && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
        _exit(126);
}

// Reads both pipes until both are closed, so that neither fills while the other is waited on.
void drain(int outEnd, int errEnd, ToolRun& r) {
    pollfd ends[2] = {{outEnd, POLLIN, 0}, {errEnd, POLLIN, 0}};
    std::string* into[2] = {&r.out, &r.err};
    int open = 2;
    char buffer[4096];
    while (open > 0 && poll(ends, 2, -1) > 0)
        for (int i = 0; i < 2; ++i) {
            // poll skips negative descriptors, so setting fd to -1 retires a finished pipe. A
            // hang-up also sets revents, and read then returns 0.
            if (ends[i].fd < 0 || ends[i].revents == 0) continue;
            const ssize_t n = read(ends[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                into[i]->append(buffer, static_cast<size_t>(n));
            } else {
                ends[i].fd = -1;
                --open;
            }
        }
}

}  // namespace

ToolRun runTool(const std::vector<std::string>& args, Limit limit) {
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0) return {};
    if (pipe(errPipe) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        close(outPipe[0]);
        close(errPipe[0]);
        becomeLimited(limit);
        // The alarm outlives exec; its signal ends a tool that hangs, and the status becomes -1.
        alarm(20);
        std::vector<char*> argv{const_cast<char*>(QUILLTOOL)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(QUILLTOOL, argv.data());
        _exit(127);
    }
    // While the parent holds the write ends, the pipes never report their end and drain would wait
    // forever.
    close(outPipe[1]);
    close(errPipe[1]);
    ToolRun r;
    drain(outPipe[0], errPipe[0], r);
    close(outPipe[0]);
    close(errPipe[0]);
    int status = 0;
    waitpid(child, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

int lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}
