// A program started without a shell, its arguments passed as they are (no name is ever read by a
// shell), its standard input or output joined to a pipe.
#pragma once

#include <cstdio>
#include <string>
#include <vector>
#include <sys/types.h>

namespace lightshow {

class ChildProcess {
public:
    enum class Pipe { to_its_input, from_its_output };
    // Runs `args[0]`, found on PATH; its errors go to ours unless `quiet`. Throws
    // std::runtime_error if it cannot be started.
    ChildProcess(const std::vector<std::string>& args, Pipe pipe, bool quiet = false);
    ~ChildProcess();  // closes the pipe and waits, if finish() was not called
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    std::FILE* stream() const { return stream_; }
    // Closes the pipe and waits: true when the program exited with status 0 (false once finished).
    bool finish();

private:
    std::FILE* stream_ = nullptr;
    pid_t pid_ = -1;
};

// `path` as an argument that no program takes for an option (a name may start with '-').
std::string as_file_argument(const std::string& path);

}  // namespace lightshow
