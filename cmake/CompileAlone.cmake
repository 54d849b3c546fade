# Sources that the unity build compiles alone, each in a unit of its own: every one defines a
# file-local name that another file of its library or program also defines, or that a header
# read by a file beside it declares, so the two cannot share a unit; or it brings a namespace
# into its whole scope, which would reach the files after it. Giving the name a file of its own
# (or moving a shared constant into a header) lets the file join the units again.
set(GAME_COMPILE_ALONE
    audio/bank_files.cpp  # kReadOnly, kSoundTypes
    audio/cd_audio.cpp  # kLoudest, u32_at
    audio/fli_frame_decode.cpp  # fill, kChunkHeader, left
    audio/kit/kit_sample_files.cpp  # kChunkHeader, kHighestRate, read_format, u16_at, u32_at
    audio/kit/kit_samples.cpp  # frame_bytes, kHighestRate, set_defaults, usable
    audio/kit/kit_sequences.cpp  # advance, kChannelVolume, kControl, kLoudest, kNormalTempo ...
    audio/kit/kit_xmidi.cpp  # kChunkHeader, named
    audio/movie/movie_stream.cpp  # kSmallestRing, round_up
    audio/music_tracks.cpp  # kChannelVolume, kControl, kLoudest, kNormalTempo
    audio/sample_channels.cpp  # sound_bit_set
    audio/sample_fades.cpp  # kLoudest
    audio/soundfont.cpp  # DosBlock, base_of, kAwe32Driver, kDpmiAllocate, kDpmiFree ...
    frontend/bonus_game_drawing.cpp  # draw_item, g, glyph_of
    frontend/bonus_game_physics.cpp  # g
    frontend/city_flags.cpp  # is_mission
    frontend/front_end_launch.cpp  # is_mission
    frontend/screens/screen_cybernetics.cpp  # is_press_in_box, kCategoryNames, kHighlightColour
    frontend/screens/screen_debrief.cpp  # kCategoryNames, line_step
    frontend/screens/screen_equipment.cpp  # carries, kBuyFactor, kHighlightColour, kListColour
    frontend/screens/screen_link_setup.cpp  # kHighlightColour, kListColour, w
    frontend/screens/screen_mail.cpp  # is_press_in_box, kBoughtAllText, kHighlightColour
    frontend/screens/screen_start_menu.cpp  # kAllFourAgents, kHighlightColour
    frontend/screens/screen_system_menu.cpp  # draw_arrow, draw_tabs, w
    frontend/widget_pods.cpp  # kBeamLength, kConvergeEnd
    gfx/vesa_bios.cpp  # kVideoInterrupt, read_u16
    mission_ui/mission_mouse.cpp  # ground_y, local
    mission_ui/mission_overlays.cpp  # kDeviceMask, kMouseDevice, local
    net/ipx_sessions.cpp  # kAdvertTicks, kHostSearchTicks, kJoinTicks, kept_turn, poll
    net/parallel_sessions.cpp  # kAdvertTicks, kHostSearchTicks, kJoinTicks, kept_turn
    net/serial_port.cpp  # kLineWaitMicroseconds
    platform/dpmi_descriptors.cpp  # descriptors, fail, kFirstSelector, kSelectorStep, set_ax
    platform/grip_kit.cpp  # answer, loaded_code, pads, set_ax
    platform/keyboard_controller.cpp  # delivering, read_port, waiting, write_port
    platform/mouse_driver.cpp  # buttons_held, delivering, extension, present, set_ax ...
    platform/parallel_kit.cpp  # drop_percent, lose_this_one, time_scale
    platform/sdl/sdl_input.cpp  # pads
    platform/spaceball_kit.cpp  # current
    platform/video_bios.cpp  # set_ax
    shell/game/level_preparation.cpp  # for_each_used_thing, kOpcodeHardAsAgent, kOpcodeStop
    shell/game/level_relinking.cpp  # kMapwhoWalkLimit, listed
    shell/game/map_file_check.cpp  # kLinkNext, things
    shell/game/map_relinking.cpp  # kBuildingOneEnd, kBuildingOtherEnd, kMapwhoWalkLimit
    shell/game/recordings.cpp  # kOpenRead, kSeekEnd
    shell/services/data_file_loading.cpp  # kUnpackMargin
    shell/services/load_list.cpp  # read_pointer_variable, write_pointer_variable
    shell/services/rnc_unpack.cpp  # add, big_endian_u32, kHeaderSize, take
    sim/blast_traces.cpp  # kMaxMapwhoWalk, trace_line
    sim/damage.cpp  # at_truce, clamp16, kHitSample, kPainSamples, play
    sim/damage_walls.cpp  # clamp16, kHitSample, kPainSamples
    sim/person_collision.cpp  # kWallHeightWindow
    sim/person_followers.cpp  # in_vehicle, kSpareWeaponDistance, pull_trigger, squared_limit
    sim/person_items.cpp  # get_item, next_command, resume_protecting
    sim/person_mines.cpp  # kItemPicture, kMineRadius
    sim/person_moves.cpp  # kSelfExploding, kWaitingPose
    sim/person_reactions.cpp  # brain_level, is_timid
    sim/person_script_helpers.cpp  # at_truce
    sim/person_speed.cpp  # kAnimTimer
    sim/person_states.cpp  # is_scripted_agent, wait_for
    sim/person_stats.cpp  # kLyingBody
    sim/person_walks.cpp  # is_aiming, kAimingOneHanded, kAimingTwoHanded, kWaitingPose ...
    sim/person_wander.cpp  # is_aiming, vehicle_of
    sim/person_weapon_charge.cpp  # kSelfExploding, play, release
    sim/person_weapon_use.cpp  # fire_by_weapon, kAimingOneHanded, kAimingTwoHanded
    sim/scenery_destruction.cpp  # burst
    sim/vehicle_hover.cpp  # kSampleEngine, matrix_of
    sim/vehicle_look_ahead.cpp  # Point, kSteadyTurn
    sim/vehicle_parking.cpp  # kSteadyTurn
    sim/weapon_fire.cpp  # fire_by_weapon, play
    sim/weapon_shots.cpp  # kEffectOneShot, kSparkTurns
    tests/audio/fli_ffmpeg_test.cpp  # cases, oracle_cases
    tests/audio/fli_sounds_test.cpp  # a fixture in the unnamed namespace: g++ refuses it in a unit
    tests/fixtures/demo_city.cpp  # centre, kCell, kGateHeight, kTexturedLit, kUziBit ...
    tests/fixtures/demo_city_looks.cpp  # bytes, centre, kCell, lay_ground
    tests/fixtures/demo_relations.cpp  # centre, kCell, kCivilianKind, kUziBit, person
    tests/fixtures/demo_scripts.cpp  # append, centre, kCell
    tests/fixtures/demo_sounds.cpp  # kPi
    tests/fixtures/demo_sprites.cpp  # kBlack, kGlyphColumns, kGlyphRows, kWhite, put
    tests/fixtures/demo_traffic.cpp  # centre, kCell, kWalkable
    tests/fixtures/demo_weapons.cpp  # bit, centre, kLiveMineTimer, kMinePicture
    tests/fixtures/map_file_builder.cpp  # append_record
    tests/fixtures/movie_file_builder.cpp  # append, build
    tests/fixtures/xmidi_builder.cpp  # append, chunk
    tests/lockstep/orders_packet_test.cpp  # for_each_used_simple_thing, kTurns ...
    tests/lockstep/second_start_test.cpp  # kTurns
    tests/lockstep/twin_run_test.cpp  # kTurns, run_turns
    tests/lockstep/yard_lockstep_test.cpp  # Seen, for_each_used_thing, kTurns, look, run_turns
    tests/nav/funnel_test.cpp  # W
    tests/nav/mesh_build_test.cpp  # W
    tests/nav/mesh_section_test.cpp  # W, place
    tests/nav/mesh_test.cpp  # W
    tests/net/stations_test.cpp  # click, demo, file, fs, kTimeScale ...
    tests/platform/machine_core_test.cpp  # a fixture in the unnamed namespace: g++ refuses it in a unit
    tests/platform/midi_synth_test.cpp  # kRate
    tests/shell/player_settings_files_test.cpp  # Calls
    tests/sim/damage_test.cpp  # kX, kZ
    tests/sim/effect_world_fixture.cpp  # kAnimations
    tests/sim/weapon_fire_test.cpp  # kX, kZ
    tests/view/textured_unrolled_test.cpp  # a fixture in the unnamed namespace: g++ refuses it in a unit
    view/effect_beams.cpp  # kEffectsPage
    view/effect_primitives.cpp  # kDoubleSided, kEffectsPage
    view/face_renderers.cpp  # kDoubleSided, kFilmTexture, kFlashing, kSwapLastCorners
    view/ground_pass.cpp  # Corner, build_corner, kCell, kFlatExtraDepth, kLastTileBucket ...
    view/light_placing.cpp  # object_record
    view/object_moving.cpp  # kBobbingMap, kMapEnd, matrix_of, object_record
    view/sprite_renderers.cpp  # kFixedFrameAnimation, kUnshaded, sprite_record
    view/thing_drawing.cpp  # kUnshaded
)
