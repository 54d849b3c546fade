// The settings that the command line writes before start-up, and the game's flag word.
// They are read across the game for the whole run.
#pragma once

#include <cstdint>

// Bits of game_flags.
enum GameFlag : uint32_t {
    GAME_FLAG_FILM_FRAMES = 1u << 0,
    GAME_FLAG_DYNAMIC_LIGHTS = 1u << 1,
    GAME_FLAG_SPARSE_THINGS = 1u << 2,  // single player: things updated every 16th turn
    GAME_FLAG_DIRECT_START = 1u << 3,   // started with -g or -m
    GAME_FLAG_SPARSE_VIEW = 1u << 5,    // mission view drawn and shown every 16th turn
    GAME_FLAG_WORLD_DRAWN = 1u << 6,
    GAME_FLAG_THINGS_UPDATED = 1u << 7,
    GAME_FLAG_AGENT_COMMANDS = 1u << 8,  // a player agent runs its own commands
    GAME_FLAG_POINTER_GROUND_BOX = 1u << 9,
    GAME_FLAG_SEE_THROUGH = 1u << 10,
    GAME_FLAG_FLY_OVER = 1u << 11,
    GAME_FLAG_OVERLAYS = 1u << 13,
    GAME_FLAG_THERMAL_VIEW = 1u << 15,  // a change rewrites the palette
    GAME_FLAG_SOUND = 1u << 17,
    GAME_FLAG_FILM_SCREEN_DRAWN = 1u << 18,  // a film screen was drawn this frame
    GAME_FLAG_NO_TITLE = 1u << 19,           // -q
    GAME_FLAG_BONUS_GAME = 1u << 22,         // the view keeps the bonus page's film still
};

// Bits of cheat_flags.
enum CheatFlag : uint8_t {
    CHEAT_FLAG_BONUS_DONE = 1u << 0,
    CHEAT_FLAG_DEVELOPER_KEYS = 1u << 2,
};

enum ReplayMode : uint8_t {
    REPLAY_OFF = 0,
    REPLAY_RECORD = 1,
    REPLAY_PLAY_BACK = 2,
};

inline constexpr int kTempPathSize = 50;    // with the terminator
inline constexpr int kPlayerNameSize = 20;  // with the terminator

extern uint16_t game_type;
// The kind of a game started past the menus (-m), and of every network game: the squads keep
// the weapons the level gives them.
inline constexpr uint16_t kGameTypeDirect = 2;
extern uint16_t small_memory_mode;
extern uint32_t game_flags;
extern uint8_t front_end_start;  // any non-zero value starts in the front end
extern uint8_t skip_menus;
extern uint8_t rebuild_tables;  // 1 with -t, 2 with -f
extern uint16_t map_number;
// The sky map: the view draws stars there, and blasts neither collapse nor crater its ground.
inline constexpr uint16_t kSkyMap = 11;
extern uint16_t current_mission;
extern uint8_t cheat_flags;
extern uint8_t replay_mode;
extern uint8_t replay_number;
extern char temp_path[kTempPathSize];
extern char player_name[kPlayerNameSize];

// Puts every setting above back to its value before the command line is read.
void reset_start_up_settings();
