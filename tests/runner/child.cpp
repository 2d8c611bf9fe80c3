/*
 * Starts the runner program as a real child process and collects its exit status, output and error
 * text. The two streams go to files in a temporary folder, which the parent reads after the child
 * has ended; the folder disappears when the run returns.
 */
#include "tests/runner/child.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace runner_test {

namespace fs = std::filesystem;

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

Folder::Folder() {
    // mkdtemp replaces the X characters in place, so the pattern must be a writable string.
    std::string pattern = (fs::temp_directory_path() / "dmorv-run-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
}

Folder::~Folder() { fs::remove_all(path_); }

// The pointers refer into `words`, which must outlive the result and stay unchanged. The null at
// the end is what execv stops at.
std::vector<char*> argv_of(std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    return argv;
}

int status_of(int wait_status) {
    // A child killed by signal 9 gives 128 + 9 = 137.
    return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
}

Result run(std::vector<std::string> arguments, const std::vector<int>& processors) {
    Folder folder;
    // Inserting can move the strings, so this has to come before argv_of takes their addresses.
    arguments.insert(arguments.begin(), DMORV_RUN_PROGRAM);
    const std::vector<char*> argv = argv_of(arguments);
    const std::string out = folder / "out", err = folder / "err";
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDONLY);
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(null, 0);
        dup2(o, 1);
        dup2(e, 2);
        if (!processors.empty()) {
            cpu_set_t set;
            CPU_ZERO(&set);
            for (int cpu : processors) CPU_SET(cpu, &set);
            if (sched_setaffinity(0, sizeof set, &set) != 0) _exit(125);
        }
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit keeps the child from flushing stdio buffers it
        // copied from the parent.
        _exit(127);
    }
    int wait_status = 0;
    waitpid(pid, &wait_status, 0);
    return Result{status_of(wait_status), contents(out), contents(err)};
}

std::vector<int> usable() {
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);
    std::vector<int> processors;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &set)) processors.push_back(cpu);
    }
    return processors;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }


}  // namespace runner_test
