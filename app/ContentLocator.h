#pragma once
// Finds the content pack for the running executable. The folders are taken relative to the
// executable's own folder, never fixed when it was built, so an installed tree works from any
// prefix and keeps working after a move; the build folder is one more such layout.

#include <string>
#include <vector>

class ContentLocator {
  public:
    // Every pack the build makes carries its manifest; its absence means there is no pack.
    static constexpr const char* kPackMarker = "manifest.txt";

    // Tries exactly `folders`, in order (a folder the player named).
    explicit ContentLocator(std::vector<std::string> folders);
    // Tries each of `relativeFolders` from the folder of `executable`; an empty `executable`
    // (its path could not be read) tries nothing.
    static ContentLocator nextTo(const std::string& executable,
                                 const std::vector<std::string>& relativeFolders);
    // This program's layouts: the installed tree's, then the build folder's.
    static ContentLocator forThisProgram();
    // The running program's path through /proc/self/exe; empty when it cannot be read.
    static std::string executablePath();

    // Absolute, normalised, each ending with a separator.
    const std::vector<std::string>& candidates() const { return candidates_; }
    // The first candidate that holds a pack, or empty.
    std::string find() const;
    // One line naming every folder that was tried.
    std::string notFoundMessage() const;

  private:
    std::vector<std::string> candidates_;
};
