// The game module: the one record of all program state (`game`), start-up and shutdown, the
// frame loop and the scenes.
//
// Every subsystem lives inside `game`; the layout engine's state is the module-level `LAYN`,
// which game.layout points to. The record is a static global, so it starts zeroed.
#pragma once

#include "mouth_geometry.h"
#include "scenes.h"
#include "sound_names.h"
#include "vask_controls.h"
#include "vask_files.h"
#include "vask_layout.h"
#include "vask_random.h"
#include "vask_render.h"
#include "vask_sdl.h"
#include "vask_settings.h"
#include "vask_shared.h"
#include "vask_sound.h"
#include "vask_text.h"
#include "vocabulary.h"

#include <string>

using namespace vask;

inline constexpr int HOUSE_COUNT = 18;
inline constexpr Color BACKGROUND_COLOR{14, 12, 12, 255};

// ---------------------------------------------------------------------------------------------
// Gameplay records
// ---------------------------------------------------------------------------------------------

struct House {
    i32 x, y;         // centre on the canvas
    Sprite* sprite;   // house_a .. house_f or a special picture
    u8 traits[3];     // traits[0] the age (1..4), then two further traits
    bool unavailable; // cannot be pointed at or entered; no sleeping sign
    bool closed;      // a visit here failed; stays closed for the rest of the run
};

struct Tooth {
    Vec2f pos;      // where it is drawn now (centre)
    Vec2f root;     // the socket
    Sprite* sprite; // tooth_ + label of its first kind
    f64 angle;      // degrees, while a pulled tooth rises
    f64 hold;       // how firmly it sits; the drill lowers it, the pliers fight it
    u8 kind;        // ToothKind
    bool missing;   // the socket is empty
    bool upper;     // sockets 0..5
};

// The patient of the current visit.
struct Mouth {
    Tooth teeth[SOCKET_COUNT];
    f64 lucidity_limit, lucidity;
    f64 pain_limit, pain;
    f64 fear_limit, fear;
    f64 numbness;                      // 0..100
    Vec2f top_lip_pos, bottom_lip_pos; // top-left corners of the lip sprites
    bool top_hooked, bottom_hooked;
    Vec2i last_mouse; // where the button went down, then every held frame
    f64 pull_time;    // seconds the pliers have been held since the pointer last moved
    bool press_on_ui; // the held press began on the interface, never on the face
    Sprite* top_lip_sprite;
    Sprite* bottom_lip_sprite;
};

// ---------------------------------------------------------------------------------------------
// The game record
// ---------------------------------------------------------------------------------------------

// A tooth in the pliers, a pulled one rising to the collection and the message naming it. A
// visit leaves them behind; entering the town clears them all with reset_pull.
struct PullState {
    Tooth* grabbed_tooth;
    Tooth* rising_tooth;
    f64 rise_time;
    std::string pull_message; // "<label> tooth"
    u8 pull_message_kind;
    f64 pull_message_timer;
};
void reset_pull(PullState& pull);

// The fine sleep's lateness the frame loop assumes until it has seen its own: the worst the
// platforms do, a millisecond and a little more.
inline constexpr f64 FINE_SLEEP_LATE_START = 0.0011;

struct SceneRow;

struct Game {
    SDL_Event event;            // what SDL_PollEvent fills
    SceneState state;           // current scene and the fade between scenes
    const SceneRow* scene_rows; // SCENE_ROWS, indexed by scene
    SceneState settings_pages;  // the settings scene's pages; scene numbers are SettingsPage values
    SoundRegistry sound;
    RenderContext render;
    RawInput input;
    Controls default_controls;
    Controls controls; // live bindings and this frame's action states
    Settings settings;
    LayoutContext* layout;
    f64 dt;               // this frame's time step, seconds
    f64 frame_start;      // clock at the top of the frame
    bool frame_presented; // this frame was drawn and presented (it did not repeat)
    bool input_came;      // an event arrived in this frame's poll
    i64 quiet_frames;     // frames in a row neither drawn nor reached by input
    f64 fine_sleep_late = FINE_SLEEP_LATE_START; // how late the platform's fine sleep wakes
    i64 refresh_rate;              // the display's reported rate in Hz, 0 when it reports none
    std::string settings_at_start; // the settings file's text as start-up left it
    // Changes the frame's input made, settled once after it (settle_settings_changes): a
    // thousand F11 presses in one frame switch the window and write the file once.
    bool fullscreen_apply_pending;
    bool settings_write_pending;
    bool running;
    bool pressed_this_frame; // a key, mouse button or pad button went down (not a shortcut)
    f64 scene_time;          // seconds in the current scene (reset by the scenes that use it)
    bool accept_input;       // false while a fade runs
    i64 game_canvas;         // the 480 x 272 canvas, -1 when none
    Scene settings_return_scene;
    SpritePool* sprite_pool;
    Sprite* sprites[SPRITE_NAME_COUNT];
    const AnimationInfo* animations[PARTICLE_NAME_COUNT];
    SoundNames sound_names;

    // Town
    House houses[HOUSE_COUNT];
    // The town rolls its sleepers afresh when it is next entered: a run began, or a visit ended.
    bool town_roll_due;
    House* current_house;   // the house being visited
    House* hovered_house;   // under the mouse this frame, or holding the keyboard focus
    bool leave_dialog_open; // "Leave the town?" asked and not yet answered
    bool focus_by_keys;     // the last focus came from keys or a pad, not the pointer

    // The visit
    Mouth mouth;
    Tool tool;
    PullState pull;
    bool paused; // the visit's clock stands still behind the pause menu
    // A pointer steered by stick, D-pad or arrow keys takes the mouse's place until the mouse
    // moves again.
    Vec2f pointer;
    bool pointer_steered;
    f64 nudge_held[4];     // seconds each of up, down, left, right has been held
    bool shoulder_down[2]; // left and right shoulder buttons, last frame
    // "toggle holds": a press latched the left button down for the dust, drill or pliers, or
    // the press that ended the latch is still held and counts for nothing.
    bool hold_latched, hold_ended;

    // Collection
    i64 calmest_this_run; // the lowest "calmer sleepers" percentage a visit of this run used,
                          // 0 when every visit ran at full speed
    i64 collected[TOOTH_KIND_COUNT];
    i64 kinds_collected;
    bool has_hovered_trophy;
    u8 hovered_trophy;
};

extern Game game;

// Shorthand for a named sprite.
inline Sprite* spr(SpriteName name) {
    return game.sprites[name];
}

// The pointer on the canvas as this frame's input saw it.
inline Vec2i mouse_position() {
    return {game.controls.mouse[0], game.controls.mouse[1]};
}

// ---------------------------------------------------------------------------------------------
// Start-up, loop, frame helpers (startup.cpp, loop.cpp)
// ---------------------------------------------------------------------------------------------

std::string banner_middle_line();
std::string iso_build_date(const char* date);
void about();

// Steps 1 to 26 of start-up: every subsystem up, the first transition started.
void bring_up_game();
// Writes the settings file when the settings differ from what start-up read.
void save_changed_settings();
// The shutdown order: changed settings saved, then sound, render, SDL.
void shut_down_game();
// Brings the game up, runs frames while game.running, shuts down.
void start_game();
// Runs `run` (start_game in the program) and turns what escapes it into the player's report
// and main's status: a fatal error (reported already) into -1, a RuntimeError into its message
// box and 1, any other exception into the error report and -1; 0 after a normal end. After an
// error, a game that was up is shut down as usual first, so the changed settings are kept.
int run_guarded(void (*run)());

// One frame: run_frame (steps up to presentation), then pace_frame.
void main_loop();
void run_frame();
// The target-frame-rate setting as an index into REFRESH_RATES (clamped).
i64 target_fps_index();
void process_events();
// The longest time step a frame may take: a longer stall is taken as this.
inline constexpr f64 MAX_FRAME_STEP = 0.1;
// The length a frame is paced to: the display's refresh with vertical sync on (when the display
// reports one), otherwise the target frame rate.
f64 frame_target_seconds();
// A frame may end this much before its target: a frame rate a hair above the target is not
// seen, and with vertical sync it covers a display a little faster than the whole rate it
// reports. What counts frames by their measured length (the pliers' cost) reads it too.
inline constexpr f64 EARLY_END = 0.00025;
// Waits out the rest of the frame and sets the next time step: the frame's measured length,
// at most MAX_FRAME_STEP. Without vertical sync no frame ends more than a quarter of a
// millisecond before its target. A still screen whose last frame repeated the one shown, with
// no input, instead waits for an event or its next picture (the step then may be up to a
// second longer).
void pace_frame();

// Elapsed wall-clock time in seconds from SDL's performance counter (so tests substitute the
// counter in the SDL table).
f64 clock_seconds();

// The frame: begin the game canvas, the current scene's drawing, finish it with the fade and the
// cursor, present. A frame whose drawing repeats the previous frame's exactly is not drawn nor
// presented again (frame_presented says which).
void draw_frame();
// Begins the game canvas: target it, clear to the background colour, draw colour white.
void begin_game_canvas();
// Fade over the canvas, the cursor sprite, then the canvas onto the window. A steered cursor is
// drawn wherever the system's mouse rests.
void finish_frame(Sprite* cursor, Vec2i cursor_position, bool steered = false);

// Presses, keys, pads and prompts of the scenes and their menus (menu_input.cpp)

// The scene press: update_mouse with the live controls when input is accepted, then the tag
// pressed this frame ("" when none).
std::string_view scene_press();

// An action went down this frame.
bool menu_action(Action action);
// The menus' one navigation, for the screens, the pause menu and the settings menu alike: the
// actions move the focus, then the pointer, then a focus asked for with request_focus is placed,
// else `resting_focus` when nothing has the focus; last frame's records go. The tag pressed
// this frame, "" when none.
std::string_view navigate_menu(std::string_view resting_focus = {});
// navigate_menu on a screen while input is accepted, noting whether the keys or the pointer
// moved the focus last (the tooltips follow the one that did).
std::string_view menu_press();
// The element with this tag takes the focus once the next layout has it.
void request_focus(std::string_view tag);
// No focus, no pending request, the pointer's rules again.
void forget_focus();
// The prompt of an action's button in the controller style in use; nothing in keyboard style.
void action_prompt(Action action);
// Alt+Enter and F11: fullscreen on or off, and the settings file follows at the end of the
// frame.
void toggle_fullscreen();
// The frame's pending fullscreen switch and settings write, each done at most once.
void settle_settings_changes();

// ---------------------------------------------------------------------------------------------
// Scenes
// ---------------------------------------------------------------------------------------------

// Title, failure, game over, intro (screens.cpp)
// The fanciest-frame button of the screens and the leave dialog.
void screen_button(std::string_view tag, std::string_view label);
void title_update();
void title_draw();
void failure_update();
void failure_draw();
void gameover_update();
void gameover_draw();
void intro_update();
void intro_draw();

// Fades (fade.cpp)
void draw_fade(SceneState& state);

// Town (town.cpp)
// The sleepers rolled afresh, each open house a new picture and new traits; the closed ones
// keep theirs.
void refresh_town();
void town_update();
void town_draw();

// Mouth (mouth_setup.cpp, mouth_update.cpp, mouth_draw.cpp)
void setup_mouth(House& house);
// +1 when the trait raises the limit of the bar above its base, -1 when it lowers it, else 0.
i32 trait_limit_change(u8 trait, Bar bar);
// What the visit to this house really does with the limit of `bar` through its trait number
// `index`: as trait_limit_change, except that a trait a special sleeper's fixed limits override
// changes nothing.
i32 visit_limit_change(const House& house, int index, Bar bar);
// Vampire, ancient or eldritch: the sleepers with fixed limits and mouths of their own.
inline bool is_special_trait(u8 trait) {
    return trait == TRAIT_VAMPIRE || trait == TRAIT_ANCIENT || trait == TRAIT_ELDRITCH;
}
void mouth_update();
// What the pointer is over in the mouth, by the boxes of mouth_geometry.h: either lip, and the
// tooth a press of the pliers takes (the later socket where two boxes overlap), or null.
bool over_a_lip(Vec2i p);
Tooth* tooth_under(Vec2i p);
// How many moving frames at 60 FPS one frame's pull is worth: the pixels dragged, but no more
// than the sixtieths of a second the drag took (`time_since_last_move`, at most the longer of
// the frame and a sixtieth). A drag that falls short of a sixtieth by no more than the loop's
// early margin is a whole one.
f64 pull_cost_weight(i32 drag, f64 time_since_last_move, f64 dt);
// The mouth's drawing up to its particles and, while paused, the pause menu over them.
void mouth_draw();
struct FrameCursor {
    Sprite* sprite;
    Vec2i at;
    bool steered; // the pointer was last moved by keys or a pad
};
// The tool in hand at its offset from the pointer, or the plain pointer while paused.
FrameCursor mouth_cursor();
// A pulled tooth still rising goes into the collection at once, as if its rise had finished:
// leaving the visit, by any way, never loses it.
void finish_rise();
// The pointer of the mouth: the mouse, or the stick (past the dead zone), the D-pad and the
// arrow keys; accept counts as the left mouse button (mouth_input.cpp).
void steer_pointer(f64 dt);
void accept_as_left_button();
// Takes the tool in hand, or puts it down when it is the one held, with the select sound (with
// the keys and shoulder buttons that pick tools, in mouth_input.cpp).
void pick_tool(Tool tool);
// With "toggle holds" on: a press with the dust or drill, or on a tooth with the pliers, keeps
// the left button down until the next press (mouth_update.cpp).
void latch_held_button();
// A new run's collection: nothing found, no calmer sleepers used.
void wipe_collection();
void pick_tool_by_keys_and_shoulders();
// How a tooth shows its firmness while the pliers hover it: a red glow that fades as it loosens
// and a sideways wobble that grows (mouth_draw.cpp).
struct ToothLook {
    i32 wobble;  // pixels added to x this frame
    u8 red_glow; // 0 (none) .. 105: green and blue are drawn this much darker
};
ToothLook tooth_look(const Tooth& tooth, bool under_pliers, f64 time);
// The pause menu over a visit (mouth_pause.cpp).
void pause_visit();
void resume_visit();
// The menu's frame; true when the player chose to leave the visit, which the visit then does.
bool pause_update();
void pause_draw();

// Collection (collection.cpp)
void collection_update();
void collection_draw();
void draw_tooth_trophy(u8 kind);
// kinds x 6.25 in the shortest round-trip form, then "%" ("0.0%", "18.75%", "100.0%").
std::string completion_text(i64 kinds_collected);

// Settings and controls menus (settings_menu.cpp)
void settings_update();
void settings_draw();

// ---------------------------------------------------------------------------------------------
// The scene table (scene_table.cpp) and the way scenes are left (scenes.cpp)
// ---------------------------------------------------------------------------------------------

// When a scene's own track is queued.
enum MusicCue : u8 {
    // None plays there: the failure and game-over screens stop the music on entry for their
    // stings (and nothing plays before the first title).
    MUSIC_SILENT,
    // Queued as a scene is left for it, so the old track fades out under the old scene's fade;
    // a scene left from one that kept the music finds its track already playing.
    MUSIC_AS_FADE_BEGINS,
    // Queued on entry (the mouth: the bedroom's track plays to the end of the long fade).
    MUSIC_ON_ENTRY,
    // Plays on whatever played in the scene it was opened from (the settings, the collection).
    MUSIC_KEPT,
};

inline constexpr SoundName NO_MUSIC = SoundName(SOUND_NAME_COUNT);

struct SceneRow {
    Scene scene;             // the row's own index, checked where the table is built
    void (*update)();        // after the loop's entry work and the particles' step
    void (*draw)();          // between the canvas's beginning and its finish
    FrameCursor (*cursor)(); // the cursor and where it goes; null for the plain pointer
    SoundName music;         // its track, or NO_MUSIC
    MusicCue music_cue;
    bool clears_particles; // on entry
    bool moves_particles;  // every frame, before its update
    bool draws_particles;  // after its drawing
    // Its picture changes only with input and its sprites' animations, once its fade, its
    // particles and its sounds have settled: the loop may then sleep until an event.
    bool still_when_idle;
};

inline constexpr int SCENE_ROW_COUNT = SCENE_GAMEOVER + 1;
extern const SceneRow SCENE_ROWS[SCENE_ROW_COUNT];

// Every scene is left through here: change_state towards `scene`, the settings told which scene
// to return to, and the new scene's track queued as its row says.
void go_to(Scene scene, Transition transition);
