// Soak: 100,000 frames of random mouse, keyboard and controller input across every scene, from a
// fixed seed. Nothing may crash, the game record's invariants hold in every frame, and resident
// memory stays flat once the text cache and the scroll states are warm.
#include "game_support.h"

#include <cstdio>
#include <random>
#include <unistd.h>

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
    const i64 frames = 100000;
    long warm_kib = 0;
    for (i64 frame = 0; frame < frames; ++frame) {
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
        step(chance(5) ? 0.25 : 1.0 / 60); // now and then a slow frame
        game.running = true;               // "Quit" on the title must not end the soak
        seen[game.state.scene] = true;
        check_invariants(frame);
        if (HasFatalFailure()) return;
        if (frame == frames / 2) warm_kib = resident_kib();
    }
    for (Scene s : scenes) EXPECT_TRUE(seen[s]) << "scene " << int(s) << " never ran";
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
