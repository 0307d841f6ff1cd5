// The mouth's geometry and the measures of a pull: where the sockets sit, the boxes of a tooth
// and of the lips that catch the pointer, where the gums show behind an open lip, the lips' stops
// and spring, and the holds and distances the pliers go by. The play, its drawing and the set-up
// all read them here, so what the pointer catches is what the player sees highlighted.
#pragma once

#include "vask_render.h"

#include <algorithm>

using namespace vask;

inline constexpr int SOCKET_COUNT = 12;

// Upper jaw left to right, then the lower jaw: the resting centres of the teeth. The art draws
// its gums round the same points (tools/gen/face.py); a test holds the two together.
inline constexpr Vec2f TOOTH_SOCKETS[SOCKET_COUNT] = {
    {158, 99},  {190, 97},  {223, 95},  {257, 95},  {290, 97},  {322, 99},
    {158, 172}, {190, 174}, {223, 176}, {257, 176}, {290, 174}, {322, 172},
};
inline constexpr int UPPER_SOCKETS = 6; // sockets 0..5 are the upper jaw

// Edges included: a point on the border of two boxes is in both.
inline bool in_box(Vec2i p, i32 left, i32 top, i32 w, i32 h) {
    return p.x >= left && p.x <= left + w && p.y >= top && p.y <= top + h;
}

// The box round a tooth's centre that the drill and the pliers work in.
inline constexpr i32 TOOTH_BOX_WIDTH = 32, TOOTH_BOX_HEIGHT = 48;

inline bool in_tooth_box(Vec2f tooth_pos, Vec2i p) {
    return in_box(p, i32(tooth_pos.x - TOOTH_BOX_WIDTH / 2),
                  i32(tooth_pos.y - TOOTH_BOX_HEIGHT / 2), TOOTH_BOX_WIDTH, TOOTH_BOX_HEIGHT);
}

// The lips: where each one's top edge stops, closed and pulled open, the size of the picture
// that catches the pointer, and the spring that carries a lip between its stops. A lip springs
// at LIP_FAST pixels a second from the stop it leaves and slows to LIP_SLOW at the stop it heads
// for, in proportion to the way left over its whole travel.
inline constexpr f32 TOP_LIP_OPEN = -102, TOP_LIP_CLOSED = 0;
inline constexpr f32 BOTTOM_LIP_CLOSED = 144, BOTTOM_LIP_OPEN = 220;
inline constexpr i32 LIP_WIDTH = 480, TOP_LIP_HEIGHT = 144, BOTTOM_LIP_HEIGHT = 128;
inline constexpr f64 LIP_FAST = 100, LIP_SLOW = 1;
inline constexpr f64 TOP_LIP_TRAVEL = TOP_LIP_CLOSED - TOP_LIP_OPEN;
inline constexpr f64 BOTTOM_LIP_TRAVEL = BOTTOM_LIP_OPEN - BOTTOM_LIP_CLOSED;

// A lip's box from its picture's top-left corner.
inline bool in_top_lip_box(Vec2f lip_pos, Vec2i p) {
    return in_box(p, i32(lip_pos.x), i32(lip_pos.y), LIP_WIDTH, TOP_LIP_HEIGHT);
}

inline bool in_bottom_lip_box(Vec2f lip_pos, Vec2i p) {
    return in_box(p, i32(lip_pos.x), i32(lip_pos.y), LIP_WIDTH, BOTTOM_LIP_HEIGHT);
}

// The gums show above y = 100 when the top lip is open and below y = 169 when the bottom is.
inline constexpr i32 TOP_GUMS_BOTTOM = 100;
inline constexpr i32 BOTTOM_GUMS_TOP = 169;

// A tooth of this hold or more does not follow the pliers at all; below it, it follows by its
// looseness, and the rest of the drag is strain that hurts.
inline constexpr f64 FULL_RESISTANCE_HOLD = 25;

// 0 for a tooth that resists fully, 1 for one that follows the pliers freely.
inline f64 looseness(f64 hold) {
    return std::min(std::max(1 - hold / FULL_RESISTANCE_HOLD, 0.0), 1.0);
}

// Within this distance of its socket a tooth is held back by its hold; past it, it follows the
// drag freely; past OUT_DISTANCE it comes out.
inline constexpr f64 LOOSE_DISTANCE = 20;
inline constexpr f64 OUT_DISTANCE = 32;

// Even a tooth that gives freely hurts and stirs the sleeper as it moves: the strain a moving
// pull is charged by is never below these, for Pain and for Lucidity.
inline constexpr f64 LEAST_PULL_PAIN_STRAIN = 0.12;
inline constexpr f64 LEAST_PULL_LUCIDITY_STRAIN = 0.14;
