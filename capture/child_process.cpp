/*
 * Runs a program with one end of a pipe as its standard input or output and keeps the other end as
 * a stdio stream. When its errors are kept, a thread drains them as they come, so the child cannot
 * stall on a full error pipe. finish() closes the stream, waits for the child and joins the
 * thread, in that order; last_error_ is settled only after the join.
 */
#include "capture/child_process.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace lightshow {

namespace {

// Reads the error output to its end, keeping its last line that says anything.
void keep_last_line(int from, std::string& last) {
    std::string line;
    char buffer[4096];
    for (ssize_t got; (got = read(from, buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        for (const char c : std::string_view(buffer, size_t(got))) {
            // A carriage return ends a line too, so of "a\rb\n" only "b" is kept.
            if (c != '\n' && c != '\r') {
                line += c;
            } else if (!line.empty()) {
                last = std::move(line);
                line.clear();
            }
        }
    }
    if (!line.empty()) last = std::move(line);
    close(from);
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& args, Pipe pipe, Errors errors) {
    int ends[2], error_ends[2] = {-1, -1};
    // Close-on-exec keeps our end out of the child, which would otherwise hold its own input open
    // and never see it end. The copies made by adddup2 stay open.
    if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe for " + args.at(0));
    if (errors == Errors::kept && ::pipe2(error_ends, O_CLOEXEC) != 0) {
        close(ends[0]), close(ends[1]);
        throw std::runtime_error("cannot make a pipe for " + args[0]);
    }
    const bool writing = pipe == Pipe::to_its_input;
    const int ours = writing ? ends[1] : ends[0], theirs = writing ? ends[0] : ends[1];

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, theirs, writing ? STDIN_FILENO : STDOUT_FILENO);
    if (errors == Errors::hidden) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (errors == Errors::kept) posix_spawn_file_actions_adddup2(&actions, error_ends[1], STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int failed = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While we held this end too, reading the child's output would never reach its end.
    close(theirs);
    if (errors == Errors::kept) {
        // Closed even when the start failed, or the reader would never finish and the join below
        // would hang.
        close(error_ends[1]);
        error_reader_ = std::thread(keep_last_line, error_ends[0], std::ref(last_error_));
    }
    // posix_spawnp returns the error number itself and does not set errno.
    if (failed) {
        close(ours);
        pid_ = -1;
        if (error_reader_.joinable()) error_reader_.join();
        throw std::runtime_error("cannot start " + args[0] + ": " + std::strerror(failed));
    }
    stream_ = fdopen(ours, writing ? "w" : "r");
    if (!stream_) {
        close(ours);
        // The destructor does not run when a constructor throws, so the child is reaped and the
        // thread joined here.
        finish();
        throw std::runtime_error("cannot read or write the pipe of " + args[0]);
    }
}

ChildProcess::~ChildProcess() { finish(); }

// True only for a normal exit with status 0; a second call returns false.
bool ChildProcess::finish() {
    if (pid_ <= 0) return false;  // waiting on no pid would wait for any child
    // Must come before the wait: a child reading its input may exit only once that input ends.
    if (stream_) std::fclose(stream_);
    stream_ = nullptr;
    int status = 0;
    pid_t waited;
    do waited = waitpid(pid_, &status, 0);
    while (waited < 0 && errno == EINTR);
    pid_ = -1;
    if (error_reader_.joinable()) error_reader_.join();  // its error output has ended with it
    return waited > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// "-a.mp4" becomes "./-a.mp4", so that a program does not take the path for an option.
std::string as_file_argument(const std::string& path) { return path.starts_with('-') ? "./" + path : path; }

}  // namespace lightshow
