#include "capture/child_process.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace lightshow {

ChildProcess::ChildProcess(const std::vector<std::string>& args, Pipe pipe, bool quiet) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe for " + args.at(0));
    const bool writing = pipe == Pipe::to_its_input;
    const int ours = writing ? ends[1] : ends[0], theirs = writing ? ends[0] : ends[1];

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, theirs, writing ? STDIN_FILENO : STDOUT_FILENO);
    if (quiet) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int failed = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(theirs);
    if (failed) {
        close(ours);
        pid_ = -1;
        throw std::runtime_error("cannot start " + args[0] + ": " + std::strerror(failed));
    }
    stream_ = fdopen(ours, writing ? "w" : "r");
    if (!stream_) {
        close(ours);
        finish();
        throw std::runtime_error("cannot read or write the pipe of " + args[0]);
    }
}

ChildProcess::~ChildProcess() { finish(); }

bool ChildProcess::finish() {
    if (pid_ <= 0) return false;  // waiting on no pid would wait for any child
    if (stream_) std::fclose(stream_);
    stream_ = nullptr;
    int status = 0;
    pid_t waited;
    do waited = waitpid(pid_, &status, 0);
    while (waited < 0 && errno == EINTR);
    pid_ = -1;
    return waited > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string as_file_argument(const std::string& path) { return path.starts_with('-') ? "./" + path : path; }

}  // namespace lightshow
