/*
 * Makes a uniquely named folder with mkdtemp, which fills in the X's in place, and deletes its
 * tree on destruction, ignoring errors.
 */
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace testing_support {

TempDir::TempDir() {
    std::string pattern = ::testing::TempDir() + "poseling-XXXXXX";
    char* made = mkdtemp(pattern.data());
    if (!made) throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = made;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace testing_support
