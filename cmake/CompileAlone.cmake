# Sources that the unity build compiles alone, each in a unit of its own: every one defines a
# file-local name that another file of its library or program also defines, or that a header
# read by a file beside it declares, so the two cannot share a unit; or it brings a namespace
# into its whole scope, which would reach the files after it. Giving the name a file of its own
# (or moving a shared constant into a header) lets the file join the units again.
set(GAME_COMPILE_ALONE
    audio/fli_frame_decode.cpp  # fill, left
    audio/kit/kit_sample_files.cpp  # read_format
    audio/kit/kit_samples.cpp  # frame_bytes, set_defaults, usable
    audio/kit/kit_sequences.cpp  # set_defaults, usable
    audio/movie/movie_stream.cpp  # round_up
    audio/sample_channels.cpp  # sound_bit_set
    audio/soundfont.cpp  # DosBlock, base_of
    frontend/bonus_game_drawing.cpp  # draw_item, g, glyph_of
    frontend/bonus_game_physics.cpp  # g
    frontend/city_flags.cpp  # is_mission
    frontend/front_end_launch.cpp  # is_mission
    frontend/screens/screen_cybernetics.cpp  # is_press_in_box, listed, on_offer
    frontend/screens/screen_debrief.cpp  # line_step
    frontend/screens/screen_equipment.cpp  # carries, listed, on_offer
    frontend/screens/screen_link_setup.cpp  # draw_line
    frontend/screens/screen_mail.cpp  # is_press_in_box
    frontend/screens/screen_system_menu.cpp  # draw_arrow, draw_tabs
    mission_ui/mission_mouse.cpp  # ground_y
    mission_ui/mission_overlays.cpp  # kDeviceMask, kMouseDevice
    platform/dpmi_descriptors.cpp  # descriptors, fail, set_ax
    platform/grip_kit.cpp  # answer, loaded_code, pads, set_ax
    platform/keyboard_controller.cpp  # delivering, read_port, waiting, write_port
    platform/mouse_driver.cpp  # buttons_held, delivering, extension, present, set_ax ...
    platform/parallel_kit.cpp  # drop_percent, lose_this_one, time_scale
    platform/sdl/sdl_input.cpp  # pads
    platform/spaceball_kit.cpp  # current
    platform/video_bios.cpp  # set_ax
    platform/video_memory.cpp  # window
    game/level_preparation.cpp  # for_each_used_thing
    game/level_relinking.cpp  # listed
    game/map_file_check.cpp  # things
    shell/load_list.cpp  # read_pointer_variable, write_pointer_variable
    shell/rnc_unpack.cpp  # add, take
    sim/blast_traces.cpp  # trace_line
    sim/person_followers.cpp  # in_vehicle, squared_limit
    sim/person_items.cpp  # get_item, next_command
    sim/person_reactions.cpp  # brain_level
    sim/person_states.cpp  # is_scripted_agent, wait_for
    sim/person_walks.cpp  # squared_distance
    sim/person_wander.cpp  # vehicle_of
    sim/person_weapon_charge.cpp  # release
    sim/person_weapon_use.cpp  # fire_by_weapon
    sim/scenery_destruction.cpp  # burst
    sim/vehicle_hover.cpp  # matrix_of
    sim/vehicle_look_ahead.cpp  # Point
    sim/weapon_fire.cpp  # fire_by_weapon
    sim/weapon_shots.cpp  # kEffectOneShot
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
    tests/net/window_close.cpp  # X's macros (None, Status, Bool ...) would reach the files after it
    tests/platform/machine_core_test.cpp  # a fixture in the unnamed namespace: g++ refuses it in a unit
    tests/platform/midi_synth_test.cpp  # kRate
    tests/shell/player_settings_files_test.cpp  # Calls
    tests/sim/damage_test.cpp  # kX, kZ
    tests/sim/effect_world_fixture.cpp  # kAnimations
    tests/sim/weapon_fire_test.cpp  # kX, kZ
    tests/view/textured_unrolled_test.cpp  # a fixture in the unnamed namespace: g++ refuses it in a unit
    view/ground_pass.cpp  # Corner, build_corner, make_tile, tile_bucket
    view/light_placing.cpp  # object_record
    view/object_moving.cpp  # matrix_of, object_record
    view/sprite_renderers.cpp  # sprite_record
)
