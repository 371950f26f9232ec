// A program started without a shell, its arguments passed as they are (no name is ever read by a
// shell), its standard input or output joined to a pipe.
#pragma once

#include <cstdio>
#include <string>
#include <thread>
#include <vector>
#include <sys/types.h>

namespace lightshow {

class ChildProcess {
public:
    enum class Pipe { to_its_input, from_its_output };
    enum class Errors { shown, hidden, kept };  // its error output: into ours, away, or kept to tell
    // Runs `args[0]`, found on PATH. Throws std::runtime_error if it cannot be started.
    ChildProcess(const std::vector<std::string>& args, Pipe pipe, Errors errors = Errors::shown);
    ~ChildProcess();  // closes the pipe and waits, if finish() was not called
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    std::FILE* stream() const { return stream_; }
    // Closes the pipe and waits: true when the program exited with status 0 (false once finished).
    bool finish();
    // Once finished, with Errors::kept: the last line it wrote to its error output.
    const std::string& last_error() const { return last_error_; }

private:
    std::FILE* stream_ = nullptr;
    pid_t pid_ = -1;
    std::thread error_reader_;
    std::string last_error_;
};

// `path` as an argument that no program takes for an option (a name may start with '-').
std::string as_file_argument(const std::string& path);

}  // namespace lightshow
