// Soak: 100,000 frames of random mouse, keyboard and controller input across every scene, from a
// fixed seed, with a whole visit played as a player plays it now and then (lips opened, gums
// numbed, a tooth drilled, pulled and collected), so the collection changes under the checks.
// Nothing may crash, the game record's invariants hold in every frame, and resident memory stays
// flat once the text cache and the scroll states are warm.
#include "game_support.h"

#include <cstdio>
#include <random>
#include <unistd.h>

using namespace vask;

static long resident_kib() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

static void check_invariants(i64 frame) {
    SCOPED_TRACE(testing::Message() << "frame " << frame << ", scene " << int(game.state.scene));
    // The particle pool: the live count matches the slots in use.
    i64 live = 0;
    for (const Particle& p : game.render.particles) live += p.in_use;
    ASSERT_EQ(live, game.render.particle_count);
    ASSERT_LE(game.render.particle_count, PARTICLE_CAPACITY);
    // The collection: kinds_collected counts the kinds with at least one tooth.
    i64 kinds = 0;
    for (i64 n : game.collected) {
        ASSERT_GE(n, 0);
        kinds += n > 0;
    }
    ASSERT_EQ(kinds, game.kinds_collected);
    // The bars stay within their limits, numbness within 0..100 after each mouth frame.
    if (game.state.scene == SCENE_MOUTH) {
        const Mouth& m = game.mouth;
        ASSERT_GE(m.lucidity, 0);
        ASSERT_LE(m.lucidity, m.lucidity_limit);
        ASSERT_GE(m.pain, 0);
        ASSERT_LE(m.pain, m.pain_limit);
        ASSERT_GE(m.fear, 0);
        ASSERT_LE(m.fear, m.fear_limit);
        if (game.state.phase != PHASE_FADING_OUT) {
            ASSERT_GE(m.numbness, 0);
            ASSERT_LE(m.numbness, 100);
        }
        ASSERT_GE(m.top_lip_pos.y, -102);
        ASSERT_LE(m.top_lip_pos.y, 0);
        ASSERT_GE(m.bottom_lip_pos.y, 144);
        ASSERT_LE(m.bottom_lip_pos.y, 220);
    }
    // Scene values stay inside the enumeration, settings indices inside their tables.
    ASSERT_NE(game.state.scene, 5);
    ASSERT_LE(game.state.scene, SCENE_GAMEOVER);
    ASSERT_GE(game.settings.entries[SETTING_TARGET_FPS].value, 0);
    ASSERT_LT(game.settings.entries[SETTING_TARGET_FPS].value, REFRESH_RATE_COUNT);
    ASSERT_LE(game.sound.playing_count, SOUND_PLAYING_CAPACITY);
}

// One frame of the soak: the game must keep running whatever was clicked, and hold together.
static i64 soak_frame = 0;
static i64 collection_growths = 0;
static void soak_step(f64 dt = 1.0 / 60) {
    i64 before = 0, after = 0;
    for (i64 n : game.collected) before += n;
    step(dt);
    game.running = true; // "Quit" on the title must not end the soak
    for (i64 n : game.collected) after += n;
    if (after > before) ++collection_growths;
    check_invariants(soak_frame++);
}

static Vec2i centre_of(std::string_view tag) {
    for (int i = 0; i < LAYN.interactive_count; ++i) {
        const InteractiveRecord& r = LAYN.interactive_cache[i];
        if (r.tag == tag) return {r.x + r.width / 2, r.y + r.height / 2};
    }
    return {-100, -100};
}
static void hold_at(Vec2i at, bool down, int frames = 1) {
    for (int i = 0; i < frames; ++i) {
        script.mouse = at;
        script.left = down;
        soak_step();
    }
}
static void tap(Vec2i at) {
    hold_at(at, false);
    hold_at(at, true, 2);
    hold_at(at, false);
}
static void pick(Tool tool) {
    if (game.tool != tool) tap(centre_of(TOOLS[tool].tag));
}
static bool visiting() {
    return game.state.scene == SCENE_MOUTH;
}

// A visit played to the end: hook both lips over numbed gums, calm the sleeper, drill the first
// upper tooth loose and pull it out, and wait for it to reach the collection.
static void play_a_visit() {
    House& house = game.houses[7];
    house = House{};
    house.x = 192;
    house.y = 124;
    house.sprite = spr(SPR_HOUSE_A);
    house.traits[0] = TRAIT_ADULT;
    house.traits[1] = TRAIT_HEAVY_SLEEPER;
    house.traits[2] = TRAIT_NUMB;
    game.current_house = &house;
    setup_mouth(house);
    script = InputScript{};
    enter_scene(SCENE_MOUTH);
    for (int i = 0; i < 600 && !(visiting() && game.state.phase == PHASE_IDLE); ++i) soak_step();
    const Vec2i top_lip{240, 120}, bottom_lip{240, 200}, quiet{400, 130}, gums{240, 90};
    auto calm = [&] {
        pick(TOOL_DUST);
        for (int i = 0; i < 600 && visiting() && game.mouth.lucidity > 5; ++i) hold_at(quiet, true);
        hold_at(quiet, false);
    };
    pick(TOOL_NEEDLE);
    for (int i = 0; i < 3; ++i) tap(top_lip);
    pick(TOOL_HOOK);
    tap(top_lip);
    calm();
    pick(TOOL_HOOK);
    tap(bottom_lip);
    calm();
    hold_at(quiet, false, 240); // the lips spring open
    int socket = -1;
    for (int s = 0; s < 6 && socket < 0; ++s)
        if (!game.mouth.teeth[s].missing) socket = s;
    if (socket < 0 || !visiting()) return;
    Tooth& t = game.mouth.teeth[socket];
    Vec2i at{i32(t.root.x), i32(t.root.y)};
    for (int round = 0; round < 20 && visiting() && t.hold > 2; ++round) {
        pick(TOOL_NEEDLE);
        tap(gums);
        if (game.mouth.lucidity > 40) calm();
        pick(TOOL_DRILL);
        for (int i = 0; i < 120 && visiting() && t.hold > 2; ++i) hold_at(at, true);
        hold_at(at, false);
    }
    pick(TOOL_PLIERS);
    hold_at(at, true);
    for (int i = 1; i <= 40 && visiting() && !game.pull.rising_tooth; ++i)
        hold_at({at.x, at.y - 3 * i}, true);
    hold_at(quiet, false);
    for (int i = 0; i < 1200 && visiting() && game.pull.rising_tooth; ++i) hold_at(quiet, false);
}

TEST(Soak, HundredThousandFramesOfRandomInput) {
    bring_up_game_for_tests();
    // A virtual pad, so controller detection, prompts and button actions take part.
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Xbox One Soak Pad";
    int pad = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(pad, 0) << SDL_GetError();
    step();
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(pad));

    std::mt19937 rng(20261218);
    auto chance = [&](int per_thousand) { return int(rng() % 1000) < per_thousand; };
    const u8 keys[] = {SDL_SCANCODE_UP,    SDL_SCANCODE_DOWN,   SDL_SCANCODE_LEFT,
                       SDL_SCANCODE_RIGHT, SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE,
                       SDL_SCANCODE_R,     SDL_SCANCODE_W,      SDL_SCANCODE_SPACE};
    const Scene scenes[] = {SCENE_TITLE,   SCENE_TOWN,       SCENE_INTRO,    SCENE_MOUTH,
                            SCENE_FAILURE, SCENE_COLLECTION, SCENE_SETTINGS, SCENE_GAMEOVER};
    bool seen[10] = {};
    int visits_collected = 0;
    const i64 frames = 100000;
    long warm_kib = 0;
    for (i64 frame = 0; frame < frames; ++frame) {
        // Now and then a visit is played properly, from start to collection.
        if (frame % 10000 == 1250) {
            i64 growths = collection_growths;
            play_a_visit();
            if (HasFatalFailure()) return;
            visits_collected += collection_growths > growths;
        }
        // Every few seconds of game time, jump to a scene, so each one gets its share even when
        // random clicks would rarely reach it. A visit needs a patient first.
        if (frame % 2500 == 0) {
            Scene s = scenes[(frame / 2500) % std::size(scenes)];
            if (s == SCENE_TOWN || s == SCENE_MOUTH || s == SCENE_INTRO) refresh_town();
            if (s == SCENE_MOUTH || s == SCENE_INTRO || s == SCENE_FAILURE) {
                House* open = nullptr;
                for (House& h : game.houses)
                    if (!h.unavailable) open = &h;
                if (!open) {
                    // Every playable house closed: the game-over path is the only way on.
                    s = SCENE_GAMEOVER;
                } else {
                    setup_mouth(*open);
                }
            }
            enter_scene(s);
        }
        // The mouse wanders, sometimes jumps, and presses; sometimes it leaves the canvas.
        if (chance(50))
            script.mouse = {int(rng() % 520) - 20, int(rng() % 300) - 14};
        else
            script.mouse = {script.mouse.x + int(rng() % 9) - 4,
                            script.mouse.y + int(rng() % 9) - 4};
        if (chance(60)) script.left = !script.left;
        if (chance(5)) script.right = !script.right;
        for (u8 k : keys)
            if (chance(8)) script.keys[k] = !script.keys[k];
        if (chance(20)) {
            SDL_MouseWheelEvent wheel{};
            wheel.type = SDL_MOUSEWHEEL;
            wheel.y = int(rng() % 5) - 2;
            SDL_Event e;
            e.wheel = wheel;
            SDL_PushEvent(&e);
        }
        if (chance(10)) {
            // A key press event as well, for the rebind capture and the prompt style.
            SDL_Event e{};
            e.type = SDL_KEYDOWN;
            e.key.keysym.scancode = SDL_Scancode(keys[rng() % std::size(keys)]);
            SDL_PushEvent(&e);
        }
        if (joystick && chance(15))
            SDL_JoystickSetVirtualButton(joystick, int(rng() % SDL_CONTROLLER_BUTTON_MAX),
                                         chance(500) ? 1 : 0);
        soak_step(chance(5) ? 0.25 : 1.0 / 60); // now and then a slow frame
        seen[game.state.scene] = true;
        if (HasFatalFailure()) return;
        if (frame == frames / 2) warm_kib = resident_kib();
    }
    for (Scene s : scenes) EXPECT_TRUE(seen[s]) << "scene " << int(s) << " never ran";
    // Played visits reach the collection (a firm tooth or a restless sleeper may end one early),
    // so the invariants have watched it grow more than once.
    EXPECT_GE(visits_collected, 3) << "of 10 played visits";
    long end_kib = resident_kib();
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer keeps freed memory in quarantine, so resident memory measures its
    // bookkeeping rather than the game; in that build LeakSanitizer checks for leaks at exit.
    (void)warm_kib;
    (void)end_kib;
#else
    // Flat: allow a little for allocator slack, nothing like a per-frame leak (which would be
    // tens of megabytes over 50,000 frames).
    EXPECT_LT(end_kib - warm_kib, 4096) << "resident memory grew from " << warm_kib << " KiB to "
                                        << end_kib << " KiB after warm-up";
#endif
    SDL_JoystickDetachVirtual(pad);
}
