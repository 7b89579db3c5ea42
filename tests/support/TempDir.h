#pragma once
// A fresh folder under the test temp dir, removed with everything in it at the end.

#include <filesystem>
#include <string>

namespace testing_support {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Ends with a separator, like the engine's writable folder.
    std::string path() const { return path_.string() + "/"; }
    std::filesystem::path fsPath() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace testing_support
