#pragma once
// The player's record: coin balance, best scores, session count and first-time flags, kept in
// the protected settings store (read on every call, never cached), plus two values that live
// only while the process runs. Main thread only.

#include <memory>
#include <string>

#include "game/hub/Discipline.h"
#include "game/hub/PublisherSettings.h"

namespace engine {
class Action;
class Node;
}  // namespace engine

class Game {
  public:
    static std::shared_ptr<Game> getInstance();
    // Forgets the instance (its in-memory values); tests use it to simulate a restart.
    static void destroyInstance();

    virtual ~Game() = default;

    // The hub scene shows its loading layer only while this is false.
    virtual bool getDidShowLoading() const;
    virtual void setDidShowLoading(bool didShowLoading);
    // Game overs in this process; a label of some analytics events.
    virtual int getGameoverCount() const;
    virtual void setGameoverCount(int gameoverCount);

    const PublisherSettings& getPublisherSettings() const;
    void setPublisherSettings(PublisherSettings settings);

    static int getCoins();
    // n may be negative (a purchase); the balance never goes below 0.
    static void addCoins(int n);
    static int getScore(DISCIPLINE d = DISCIPLINE_MAIN);
    // Callers write only a new best.
    static void setScore(int s, DISCIPLINE d = DISCIPLINE_MAIN);
    static int getSession();
    static void addSession(int n);
    static bool is_tutorial_completed();
    static void set_tutorial_completed(bool completed);
    static bool is_gplay_connected();
    // Also flushes the engine's settings store to disk.
    static void set_gplay_connected(bool connected);

    static std::string getShareHashTag();
    static std::string getShareCommentText();
    static std::string getAppstoreUrl();
    static std::string getShareText();

    // Runs a clone of `action` on `node` and on every node below it, depth first in child
    // order, so a whole layer tree fades together. `action` itself is never run.
    static void runRecursiveAction(engine::Node* node, engine::Action* action);

    static bool is_Android();
    static bool is_iOS();

  private:
    Game() = default;

    bool didShowLoading_ = false;
    int gameoverCount_ = 0;
    PublisherSettings publisher_;

    inline static std::shared_ptr<Game> gameInstance;
};
