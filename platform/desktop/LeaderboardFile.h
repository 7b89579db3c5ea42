#pragma once
// The desktop leaderboard's file format: one JSON object, each member a board's name and its
// best score, a non-negative integer. Reading never recurses on the text's depth; whatever is
// not a score is reported, not dropped unseen.

#include <map>
#include <string>
#include <vector>

namespace platform {

class LeaderboardFile {
  public:
    struct Contents {
        std::map<std::string, long> boards;
        // One line for each thing that is not as written: the document, or a member.
        std::vector<std::string> problems;
    };

    static Contents parse(const std::string& text);
    static std::string serialise(const std::map<std::string, long>& boards);
};

}  // namespace platform
