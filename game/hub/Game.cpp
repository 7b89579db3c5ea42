/*
 * Keeps the player's counters and flags as single entries of the SPUserDefault store, while the
 * loading flag, the game-over count and the publisher settings live in a singleton built on first
 * use. The static getters return 0 or false for a key not yet written. The add methods read the
 * stored value, add with saturation and write the result back. The share texts are put together
 * from a fixed hashtag and the singleton's store link.
 */
#include "game/hub/Game.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"
#include "engine/storage/UserDefault.h"
#include "sp/SPUserDefault.h"

namespace {

constexpr const char* kCoins = "coins";
constexpr const char* kSession = "Ses";
constexpr const char* kTutorialCompleted = "tutorialcompleted";
constexpr const char* kGplayConnected = "gplayconnected";

// DISCIPLINE_MAIN gives "score_0". The longest int needs 11 characters, so 18 bytes with the
// terminator fit the buffer.
std::string scoreKey(DISCIPLINE d) {
    char key[32];
    std::snprintf(key, sizeof key, "score_%i", static_cast<int>(d));
    return key;
}

// Sums stay inside int: a counter saturates instead of wrapping round.
int addClamped(int a, int b, int lowest) {
    // Adding in 64 bits comes first: INT_MAX plus 1 is still exact here and is then cut back to
    // INT_MAX.
    const int64_t sum = int64_t{a} + int64_t{b};
    return static_cast<int>(std::clamp<int64_t>(sum, lowest, INT_MAX));
}

std::shared_ptr<SPUserDefault> store() {
    return SPUserDefault::getInstance();
}

}  // namespace

std::shared_ptr<Game> Game::getInstance() {
    if (!gameInstance) gameInstance.reset(new Game());
    return gameInstance;
}

void Game::destroyInstance() {
    // Whoever still holds the pointer keeps the old object. The next getInstance starts with the
    // loading flag false and default publisher settings, while the stored values are untouched.
    gameInstance.reset();
}

bool Game::getDidShowLoading() const {
    return didShowLoading_;
}
void Game::setDidShowLoading(bool didShowLoading) {
    didShowLoading_ = didShowLoading;
}
int Game::getGameoverCount() const {
    return gameoverCount_;
}
void Game::setGameoverCount(int gameoverCount) {
    gameoverCount_ = gameoverCount;
}

const PublisherSettings& Game::getPublisherSettings() const {
    return publisher_;
}
void Game::setPublisherSettings(PublisherSettings settings) {
    publisher_ = std::move(settings);
}

int Game::getCoins() {
    return store()->getIntegerForKey(kCoins, 0);
}

// With 30 coins and n = -50 the sum is -20 and 0 is stored. The shortfall is not reported, so
// callers must check the price first.
void Game::addCoins(int n) {
    store()->setIntegerForKey(kCoins, addClamped(getCoins(), n, 0));
}

int Game::getScore(DISCIPLINE d) {
    return store()->getIntegerForKey(scoreKey(d).c_str(), 0);
}

void Game::setScore(int s, DISCIPLINE d) {
    store()->setIntegerForKey(scoreKey(d).c_str(), s);
}

int Game::getSession() {
    return store()->getIntegerForKey(kSession, 0);
}

// The lower bound is INT_MIN, so unlike the coins this count may go below zero.
void Game::addSession(int n) {
    store()->setIntegerForKey(kSession, addClamped(getSession(), n, INT_MIN));
}

bool Game::is_tutorial_completed() {
    return store()->getBoolForKey(kTutorialCompleted, false);
}

void Game::set_tutorial_completed(bool completed) {
    store()->setBoolForKey(kTutorialCompleted, completed);
}

bool Game::is_gplay_connected() {
    return store()->getBoolForKey(kGplayConnected, false);
}

void Game::set_gplay_connected(bool connected) {
    store()->setBoolForKey(kGplayConnected, connected);
    engine::UserDefault::getInstance()->flush();
}

std::string Game::getShareHashTag() {
    return "#PoselingDash";
}

std::string Game::getShareCommentText() {
    return "Can you beat my score?";
}

std::string Game::getAppstoreUrl() {
    return getInstance()->getPublisherSettings().appstoreUrl;
}

std::string Game::getShareText() {
    return "Can you beat my " + getShareHashTag() + " score? " + getAppstoreUrl();
}

void Game::runRecursiveAction(engine::Node* node, engine::Action* action) {
    if (!node || !action) return;
    node->runAction(action->clone());
    // A copy: starting an action must not be able to invalidate the walk.
    const std::vector<engine::RefPtr<engine::Node>> children = node->getChildren();
    for (const auto& child : children) runRecursiveAction(child, action);
}

bool Game::is_Android() {
    return true;
}

bool Game::is_iOS() {
    return false;
}
