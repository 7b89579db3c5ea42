#pragma once
// Where tests leave the pictures people look at: <build>/screenshots/, next to the pack.

#include <filesystem>
#include <string>

namespace testing_support {

inline std::string screenshotPath(const std::string& name) {
    std::filesystem::path folder =
        std::filesystem::path(POSELING_TEST_CONTENT_DIR).parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

}  // namespace testing_support
