#pragma once
// What the play layer reports to the scene that hosts it. Every operation has an empty default,
// so a host overrides only what it reacts to. The play layer calls only the first two.

class GameplayDelegate {
  public:
    virtual ~GameplayDelegate() = default;

    // The first tap started the run.
    virtual void gameplay_start() {}
    // The run ended (crash or leaving the screen) with this score; called once per run.
    virtual void gameplay_gameover(int /*score*/) {}
    virtual void gameplay_gameover_start() {}
    virtual void gameplay_did_collect_coin() {}
};
