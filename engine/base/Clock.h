#pragma once
// Device time in seconds since the epoch. The game reads it through here so tests and the
// headless runner can start it where they like and move it with the frames.

#include <functional>

namespace engine {

class Clock {
  public:
    static Clock& shared();

    // Seconds since the epoch, with a fraction.
    double now() const;
    // Replaces the source of time; an empty function restores the system clock.
    void setSource(std::function<double()> source) { source_ = std::move(source); }

  private:
    std::function<double()> source_;
};

// Monotonic seconds, and the calling thread's processor seconds, for timing work.
double steadySeconds();
double threadCpuSeconds();

// A clock for tests and the runner: starts at a given time and moves only when told.
class ManualClock {
  public:
    explicit ManualClock(double start) : now_(start) {}
    void advance(double seconds) { now_ += seconds; }
    void set(double t) { now_ = t; }
    double now() const { return now_; }
    // Makes the shared clock read this one; the ManualClock must outlive that use.
    void install() {
        Clock::shared().setSource([this] { return now_; });
    }

  private:
    double now_;
};

}  // namespace engine
