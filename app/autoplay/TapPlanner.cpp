/*
 * Chooses the next tap by playing out candidate schedules on copies of the player's state and
 * scoring each one. A schedule is no tap, one tap or two, and it is worth its worst score over
 * several landing delays. The simulation steps the motion model frame by frame, tests the carried
 * bodies against nearby things, and stops at the first crash. Survival outweighs all gains; among
 * survivors, films, pickups and a good final pose decide. Things out of reach are filtered out
 * once per plan, because every candidate starts from the same scene.
 */
#include "app/autoplay/TapPlanner.h"

#include <box2d/b2_collision.h>

#include <algorithm>
#include <cmath>

#include "app/autoplay/PlayerMotion.h"

namespace autoplay {

namespace {

// With the next constant, a crash at frame 50 is worth about -500000 and one at frame 60 about
// -400000. The sum reaches zero at frame 100, so crashes rank below survival only for horizons
// under that.
constexpr float kCrash = -1e6f;
constexpr float kCrashFrame = 1e4f;  // a later crash is a lesser evil
constexpr float kFilm = 100.f;
constexpr float kCoin = 60.f;
constexpr float kEnergy = 60.f;
constexpr float kTapCost = 4.f;

// The thing's pieces are already in container coordinates, so they take the identity transform and
// only the carried piece is moved by the pose.
bool touches(const BodyPiece& carried, const b2Transform& pose, const Thing& thing) {
    static const b2Transform kIdentity = [] {
        b2Transform t;
        t.SetIdentity();
        return t;
    }();
    for (const BodyPiece& piece : thing.pieces)
        if (b2TestOverlap(&carried.shape(), 0, &piece.shape(), 0, pose, kIdentity)) return true;
    return false;
}

bool touches(const CarriedBody& body, const b2Transform& pose, const Thing& thing) {
    for (const BodyPiece& piece : body.pieces)
        if (touches(piece, pose, thing)) return true;
    return false;
}

Bounds around(engine::Vec2 p, float reach) {
    return {p.x - reach, p.y - reach, p.x + reach, p.y + reach};
}
Bounds around(b2Vec2 p, float reach) {
    return around(engine::Vec2{p.x, p.y}, reach);
}

// How much room the pose at the horizon leaves: near the middle, not too high on the view
// (the view then climbs faster than the player), not at the bottom, heading up.
float judgeEnd(const PlayScene& scene, const PlayerState& s) {
    const float dx = (s.position.x - scene.width * 0.5f) / (scene.width * 0.5f);
    const float y = (s.position.y - s.viewBottom) / scene.height;
    const float dy = y - 0.38f;
    const float heading = std::cos(s.rotation * 0.017453292f);
    // The best value is 60: centred, at 0.38 of the view's height, heading straight up. At a side
    // edge the first term alone costs 260, more than two films earn at normal speed.
    return -260.f * dx * dx - 900.f * dy * dy + 60.f * heading;
}

// Holds references to the scene and the index list, so both must outlive it. A run changes
// neither, which lets one object serve all the candidates of a plan.
struct Simulation {
    const PlayScene& scene;
    const std::vector<int>& near;
    int horizon;

    TapPlanner::Outcome run(const std::vector<int>& landings) const {
        TapPlanner::Outcome out;
        PlayerMotion motion(scene);
        PlayerState s = scene.player;
        // Indexed like scene.things, not like `near`. Characters already filmed start as done, so
        // they score nothing but can still be crashed into.
        std::vector<char> done(scene.things.size(), 0);
        for (int i : near) done[i] = scene.things[i].filmed ? 1 : 0;
        size_t nextTap = 0;
        float gains = 0.f;
        for (int f = 0; f < horizon; ++f) {
            // Landings must be in rising order. A tap turns the player before the step of its own
            // frame, and two due on the same frame cancel out.
            while (nextTap < landings.size() && landings[nextTap] <= f) {
                s.clockwise = !s.clockwise;
                ++nextTap;
            }
            // Leaving the view ends the run just as a hit does, so it is scored as a crash.
            if (!motion.step(s)) {
                out.crashFrame = f;
                break;
            }
            // Box2D angles run counter-clockwise and the player's clockwise, hence the minus sign.
            b2Transform pose(b2Vec2(s.position.x, s.position.y), b2Rot(-s.rotation * 0.017453292f));
            // The enclosing circle's centre turns with the pose but its radius does not, so a
            // plain box around it is a cheap first test before the exact overlap.
            const Bounds bodyBox =
                around(b2Mul(pose, b2Vec2(scene.body.centre.x, scene.body.centre.y)), scene.body.radius);
            const Bounds fieldBox =
                around(b2Mul(pose, b2Vec2(scene.field.centre.x, scene.field.centre.y)), scene.field.radius);
            bool crashed = false;
            for (int i : near) {
                const Thing& t = scene.things[i];
                const bool nearBody = t.bounds.overlaps(bodyBox);
                switch (t.kind) {
                    case ThingKind::Obstacle:
                        if (nearBody && touches(scene.body, pose, t)) crashed = true;
                        break;
                    case ThingKind::Character:
                        // The crash test comes first: a character touched by the body in this
                        // frame is not filmed in it.
                        if (nearBody && touches(scene.body, pose, t)) {
                            crashed = true;
                        } else if (!done[i] && t.bounds.overlaps(fieldBox) && touches(scene.field, pose, t)) {
                            done[i] = 1;
                            ++out.filmed;
                            // Earlier films are worth more: one at frame 50 gives 80, or 240 in
                            // speed mode.
                            gains += kFilm * (s.speedMode ? 3.f : 1.f) * (1.f - 0.004f * f);
                        }
                        break;
                    case ThingKind::Coin:
                    case ThingKind::Energy:
                        if (!done[i] && nearBody && touches(scene.body, pose, t)) {
                            done[i] = 1;
                            if (t.kind == ThingKind::Coin) {
                                ++out.coins;
                                gains += kCoin;
                            } else {
                                ++out.energies;
                                gains += kEnergy;
                                // The boost acts from the next frame on, so the rest of this
                                // simulated run is faster and turns more sharply.
                                PlayerMotion::boost(s);
                            }
                        }
                        break;
                }
                if (crashed) break;
            }
            if (crashed) {
                out.crashFrame = f;
                break;
            }
        }
        gains -= kTapCost * static_cast<float>(landings.size());
        if (out.crashFrame >= 0) {
            // Gains are cut to a hundredth so that they only separate crashes on the same frame:
            // ten films add about 10, against 10000 for one frame more.
            out.value = kCrash + kCrashFrame * static_cast<float>(out.crashFrame) + gains * 0.01f;
        } else {
            out.value = gains + judgeEnd(scene, s);
        }
        return out;
    }
};

std::vector<int> nearThings(const PlayScene& scene, int horizon) {
    // Farther than the player can go within the horizon is out of reach, even in speed mode.
    const float travel = (0.0014f + 0.0035f) * scene.containerHeight * static_cast<float>(horizon);
    // At full boost a frame covers 0.0049 of the container height, so 60 frames give 0.294 of it.
    // The carried bodies' reach is added because they extend past the player's position.
    const Bounds reach =
        around(scene.player.position, travel + std::max(scene.body.reach(), scene.field.reach()));
    std::vector<int> near;
    for (size_t i = 0; i < scene.things.size(); ++i)
        if (scene.things[i].bounds.overlaps(reach)) near.push_back(static_cast<int>(i));
    return near;
}

}  // namespace

TapPlanner::Outcome TapPlanner::simulate(const PlayScene& scene, const std::vector<int>& landings) const {
    const std::vector<int> near = nearThings(scene, limits_.horizon);
    return Simulation{scene, near, limits_.horizon}.run(landings);
}

Plan TapPlanner::plan(const PlayScene& scene) const {
    const std::vector<int> near = nearThings(scene, limits_.horizon);
    const Simulation sim{scene, near, limits_.horizon};
    const int late = std::max(limits_.lateness, 0);
    // The latest landing first: it is the likeliest worst case, so losers are dropped soonest.
    std::vector<int> lates;
    if (late > 0) lates.push_back(late);
    // The middle delay is rounded up: a lateness of 5 is tried as 5, 3 and 0, while a lateness of
    // 1 leaves just 1 and 0.
    if (late > 1) lates.push_back(late / 2 + late % 2);
    lates.push_back(0);
    // If the first tap lands as late as possible and the second on time, they are still minGap
    // apart: 8 and 3 give a planned gap of 11.
    const int gap = limits_.minGap + late;
    const int lastFirst = std::min(limits_.horizon - 1, 40);

    Plan best;
    best.value = -1e30f;
    std::vector<int> landings;
    // A negative landing means no tap. Both taps are shifted by the same delay, and the worst
    // score over the delays is what counts.
    auto consider = [&](int first, int second) {
        float worst = 1e30f;
        bool alive = true;
        for (int l : lates) {
            landings.clear();
            if (first >= 0) landings.push_back(first + l);
            if (second >= 0) landings.push_back(second + l);
            const Outcome o = sim.run(landings);
            worst = std::min(worst, o.value);
            alive = alive && o.crashFrame < 0;
            // The worst score can only fall with further delays, so the remaining runs are skipped
            // once it no longer beats the best.
            if (worst <= best.value) return;  // cannot win any more
        }
        // Equal scores keep the earlier candidate, so not tapping wins a tie. The second tap
        // affects the score but is not part of the returned plan.
        if (worst > best.value) best = Plan{first, worst, alive};
    };
    consider(-1, -1);
    // Near frames are tried one by one and later ones in threes: from 0 the search goes to 12,
    // then 15, 18 and on to 39 if the horizon allows.
    for (int first = std::max(limits_.earliest, 0); first <= lastFirst; first += first < 12 ? 1 : 3) {
        consider(first, -1);
        for (int extra : {0, 6, 14, 24, 36}) {
            const int second = first + gap + extra;
            // A second tap planned at or past the horizon would not be simulated on time yet would
            // still cost a tap, so it is not tried.
            if (second < limits_.horizon) consider(first, second);
        }
    }
    return best;
}

}  // namespace autoplay
