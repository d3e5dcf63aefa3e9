// grubin-launcher: the login item. Starts Grubin, found beside this executable, unless this
// user's Grubin already runs; always ends with status 0.
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "Launcher.hpp"

extern char** environ;

int main() {
    std::vector<std::string> environment;
    for (char** entry = environ; entry && *entry; ++entry) environment.emplace_back(*entry);
    // The real executable, never argv[0], the working folder or PATH.
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return grubin::Launcher::run(error ? std::filesystem::path() : executable, grubin::InstancePlaces::forCurrentUser(),
                                 environment);
}
