#pragma once
// A fresh writable folder for one test, with the engine's settings store reopened on it, and a
// capture of the log. Header only so the game's test rooms can use it too.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "sp/SPUserDefault.h"

class TempDataFolder {
  public:
    TempDataFolder() {
        std::string pattern = (std::filesystem::path(::testing::TempDir()) / "poseling_data_XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        EXPECT_NE(made, nullptr) << "cannot make a temporary folder";
        path_ = std::string(made ? made : pattern.c_str()) + "/";
        SPUserDefault::destroyInstance();
        engine::UserDefault::destroyInstance();
        engine::FileUtils::getInstance().setWritablePath(path_);
    }
    ~TempDataFolder() {
        SPUserDefault::destroyInstance();
        engine::UserDefault::destroyInstance();
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;

    // Ends with a separator.
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + name; }

    // Drops the stores as a process end would (the engine store flushes) and reopens nothing:
    // the next getInstance() reads from disk.
    static void restartStores() {
        SPUserDefault::destroyInstance();
        engine::UserDefault::destroyInstance();
    }

    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void write(const std::string& path, const std::string& data) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << data;
    }

  private:
    std::string path_;
};

class LogCapture {
  public:
    LogCapture() {
        engine::setLogSink([this](const std::string& line) { lines_.push_back(line); });
    }
    ~LogCapture() { engine::setLogSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& line) const {
        for (const auto& l : lines_) {
            if (l == line) return true;
        }
        return false;
    }

  private:
    std::vector<std::string> lines_;
};
