// Running dmorv-run as a child process in the runner's program tests.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace runner_test {

struct Result {
    int status = -1;  // exit status, or 128 + signal
    std::string out;
    std::string err;
};

// Runs dmorv-run with `arguments`, standard input empty, standard output
// and error collected; `processors` (when given) are the only processors
// it may use.
Result run(std::vector<std::string> arguments, const std::vector<int>& processors = {});

// The processors this process may use.
std::vector<int> usable();

std::string contents(const std::filesystem::path& path);
bool contains(const std::string& text, const std::string& part);
std::vector<char*> argv_of(std::vector<std::string>& words);
int status_of(int wait_status);

// A folder of its own for each test, removed afterwards.
class Folder {
public:
    Folder();
    ~Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace runner_test
