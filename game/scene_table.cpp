// The scene table: one row per scene with its update, its drawing, its cursor, its music and
// what it does with the particles. The loop runs the current scene through its row and go_to
// reads the rows to leave a scene; both reach the table through game.scene_rows, which start-up
// points here, so no scene's file depends on the file that names them all.
#include "game.h"

using namespace vask;

// clang-format off
constexpr SceneRow SCENE_ROWS[SCENE_ROW_COUNT] = {
    // scene, update, draw, cursor, music and its cue; the particles cleared on entry, moved
    // and drawn by the loop; still when idle
    {SCENE_NONE,       nullptr,           nullptr,         nullptr,      NO_MUSIC,      MUSIC_SILENT,         false, false, false, false},
    {SCENE_TITLE,      title_update,      title_draw,      nullptr,      MUSIC_TITLE,   MUSIC_AS_FADE_BEGINS, false, true,  true,  true},
    {SCENE_TOWN,       town_update,       town_draw,       nullptr,      MUSIC_TOWN,    MUSIC_AS_FADE_BEGINS, true,  true,  true,  false},
    // The bedroom's particles stand still; its track plays on under the long fade into the mouth.
    {SCENE_INTRO,      intro_update,      intro_draw,      nullptr,      MUSIC_BEDROOM, MUSIC_AS_FADE_BEGINS, false, false, true,  false},
    // The mouth moves its particles itself (they stand still behind the pause menu, which is
    // drawn over them), and its track starts once the bedroom's long fade has ended.
    {SCENE_MOUTH,      mouth_update,      mouth_draw,      mouth_cursor, MUSIC_MOUTH,   MUSIC_ON_ENTRY,       true,  false, false, false},
    // 5 is no scene.
    {SCENE_NONE,       nullptr,           nullptr,         nullptr,      NO_MUSIC,      MUSIC_SILENT,         false, false, false, false},
    {SCENE_FAILURE,    failure_update,    failure_draw,    nullptr,      NO_MUSIC,      MUSIC_SILENT,         true,  true,  true,  true},
    {SCENE_COLLECTION, collection_update, collection_draw, nullptr,      NO_MUSIC,      MUSIC_KEPT,           false, true,  true,  true},
    {SCENE_SETTINGS,   settings_update,   settings_draw,   nullptr,      NO_MUSIC,      MUSIC_KEPT,           true,  true,  true,  true},
    {SCENE_GAMEOVER,   gameover_update,   gameover_draw,   nullptr,      NO_MUSIC,      MUSIC_SILENT,         true,  true,  true,  true},
};
// clang-format on

// The loop and go_to index the rows by the scene's value: a row out of its place does not build.
static constexpr bool rows_in_place() {
    for (int i = 0; i < SCENE_ROW_COUNT; ++i)
        if (SCENE_ROWS[i].scene != i && SCENE_ROWS[i].scene != SCENE_NONE) return false;
    return true;
}
static_assert(rows_in_place());
