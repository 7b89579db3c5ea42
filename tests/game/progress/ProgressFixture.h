/*
 * Shop and timer singletons are destroyed before the base set-up and again after the base
 * teardown, where the saved defaults go too, so values written by one test do not reach the next.
 */
#pragma once
// The screens' headless hub with a fresh shop state and checkpoint store.

#include "game/progress/CheckPoints.h"
#include "game/screens/ScreensFixture.h"
#include "game/shop/ShopManager.h"
#include "sp/SPTimers.h"
#include "sp/SPUserDefault.h"

class ProgressFixture : public ScreensFixture {
  protected:
    void SetUp() override {
        ShopManager::destroyInstance();
        SPTimers::destroyInstance();
        ScreensFixture::SetUp();
    }
    void TearDown() override {
        // The base goes first, while the singletons still exist for its clean-up.
        ScreensFixture::TearDown();
        ShopManager::destroyInstance();
        SPTimers::destroyInstance();
        SPUserDefault::destroyInstance();
    }
    static void store(const char* key, int value) {
        SPUserDefault::getInstance()->setIntegerForKey(key, value);
    }
    // Rounds to the nearest frame at 60 a second: 0.8 s is 48 steps, 1.875 s is 113.
    static void stepSeconds(float seconds) { steps(static_cast<int>(seconds * 60.f + 0.5f)); }
};
