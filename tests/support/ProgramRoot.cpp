/*
 * Builds a per-process temporary project tree on construction and deletes it on destruction.
 */
#include "ProgramRoot.h"

#include <unistd.h>

namespace e2e {

namespace fs = std::filesystem;

ProgramRoot::ProgramRoot(const std::string& name)
    : root(fs::temp_directory_path() / (name + "_" + std::to_string(getpid()))) {
    // Clears leftovers from an earlier process with the same id.
    fs::remove_all(root);
    fs::create_directories(root / "data");
    fs::create_directories(workingDirectory());
}

ProgramRoot::~ProgramRoot() {
    std::error_code ignored;  // a destructor must not throw
    fs::remove_all(root, ignored);
}

}  // namespace e2e
