// A play script that walks the tutorial's round on the tutorial test level
// (tests/game/levels/Tutorial.json) and waits at the register for the first customers: the
// starting money, the shelf pad, the machine pad and its comics, the shelf, the register. Each
// leg is a straight stick for as long as the walk takes at the player's speed, then a rest.
// Walked from any saved progress it still ends the tutorial: what is done already is passed by.
#pragma once
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace sp::game::testing {

inline std::string tutorialRoute() {
    struct Leg {
        float x, z;   // where to
        double rest;  // seconds standing there
    };
    const std::vector<Leg> legs = {{2.5f, -5, 0.5},  // over the pile of bills
                                   {-3, -0.5f, 3.5},  // on the shelf's pad while it counts down
                                   {3.5f, -0.5f, 6},  // on the machine's pad, then taking comics
                                   {-3, -0.5f, 2},    // stocking the shelf
                                   {0, 2.2f, 20}};    // at the register's desk
    constexpr double kSpeed = 5;                      // the level's MoveSpeed
    std::string s = "1 tap BtnTapToStart\n";
    double t = 1.5, x = 0, z = -5;                    // the player's spawn point
    char line[96];
    for (const Leg& leg : legs) {
        const double dx = leg.x - x, dz = leg.z - z, d = std::hypot(dx, dz);
        std::snprintf(line, sizeof line, "%.3f stick %.4f %.4f\n", t, dx / d, dz / d);
        s += line;
        t += d / kSpeed + 0.02;  // the first physics step of a walk only starts it
        std::snprintf(line, sizeof line, "%.3f stick 0 0\n", t);
        s += line;
        t += leg.rest;
        x = leg.x;
        z = leg.z;
    }
    std::snprintf(line, sizeof line, "%.3f stick 0 0\n", t);  // the last rest is part of the run
    return s + line;
}

}  // namespace sp::game::testing
