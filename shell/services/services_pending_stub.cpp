// Stand-ins for the file, packed-file, memory and log services until they are built.
#include <cstdlib>

#include "shell/services/error_log.h"
#include "shell/services/file_services.h"
#include "shell/services/memory_manager.h"
#include "shell/services/packed_files.h"

// The array's size matters beyond this file: write_file_safely sizes its path buffer from it, 144
// + 256 = 400 bytes.
char install_path[144] = "";
// The eighth entry has a null name, so a walk over the table must test the name before using it.
DirectoryEntry directory_table[8] = {{"data", 1},  {"qdata", 0}, {"maps", 1},       {"levels", 1},
                                     {"intro", 1}, {"Sound", 1}, {"data/equip", 1}, {nullptr, 0}};
LogFile error_log{};
uint8_t error_log_open = 0;

// Gives an empty path for any name, which makes write_file_safely stop before it creates a game
// file. With an out_size of 0 not even the terminator is written.
void redirect_to_install_path(const char*, char* out, uint32_t out_size) {
    if (out_size) out[0] = 0;
}
int32_t open_game_file(const char*, uint8_t) {
    return -1;
}
int32_t open_plain_file(const char*, uint8_t) {
    return -1;
}
int32_t close_file(int32_t) {
    return -1;
}
int32_t read_file(int32_t, void*, uint32_t) {
    return -1;
}
int32_t write_file(int32_t, const void*, uint32_t) {
    return -1;
}
int32_t seek_file(int32_t, int32_t, uint8_t) {
    return -1;
}
int32_t tell_file(int32_t) {
    return -1;
}
int32_t file_length(const char*) {
    return -1;
}
int32_t check_file_access(const char*) {
    return 0;
}
int32_t find_first_file(const char*, FindRecord*, uint32_t) {
    return -1;
}
int32_t find_next_file(FindRecord*) {
    return -1;
}
int32_t end_file_search(FindRecord*) {
    return 1;
}
int32_t rename_file(const char*, const char*) {
    return -1;
}
int32_t delete_file(const char*) {
    return -1;
}
int32_t make_directory(const char*) {
    return -1;
}
int32_t change_directory(const char*) {
    return -1;
}
int32_t remove_directory(const char*) {
    return -1;
}
int32_t get_current_directory(char*, uint32_t) {
    return -1;
}
int32_t is_directory(const char*) {
    return 0;
}
int32_t build_current_directory_path(int32_t, const char*, const char*, char*, uint32_t) {
    return -1;
}
// The bytes are not looked at, so the 0 says nothing about whether they match.
int32_t compare_bytes(const void*, const void*, uint32_t, int32_t) {
    return 0;
}
int32_t find_text_in_file(int32_t, const char*, uint8_t*, uint32_t, uint32_t) {
    return -1;
}
int32_t copy_file(const char*, const char*) {
    return -1;
}

// The buffer is left untouched, so a caller must test for -1 before using it.
int32_t load_file(const char*, void*, uint32_t) {
    return -1;
}
int32_t packed_file_length(const char*) {
    return -1;
}
int32_t save_file(const char*, const void*, uint32_t) {
    return -1;
}
// Nothing is written to the output, and 0 is a length, not one of the negative failure values.
int32_t unpack_rnc(const uint8_t*, uint32_t, uint8_t*, uint32_t) {
    return 0;
}

int32_t init_memory_manager() {
    return 1;
}
// calloc gives the zero-filled block the header promises. A size of 0 asks for one byte, so a null
// result means that memory ran out.
void* allocate_memory(uint32_t size) {
    return std::calloc(size ? size : 1, 1);
}
// Comes from the same heap as allocate_memory, so free_memory takes blocks of both kinds.
void* allocate_dos_memory(uint32_t size) {
    return std::calloc(size ? size : 1, 1);
}
// The pointer must come from one of the two allocators above; null is allowed and does nothing.
int32_t free_memory(void* pointer) {
    std::free(pointer);
    return 1;
}
// The block keeps its size and address, so after the -1 the caller still owns it unchanged.
int32_t resize_memory(void*, uint32_t) {
    return -1;
}
int32_t shrink_memory(void*, uint32_t) {
    return -1;
}
// No list of blocks is kept, so nothing is freed here: each block has to go through free_memory.
int32_t release_all_memory() {
    return 1;
}
uint32_t request_dos_memory(uint32_t) {
    return 0;
}
void release_dos_memory(uint32_t) {}

int32_t init_log_file(LogFile*, const char*, uint32_t) {
    return -1;
}
int32_t write_log_file(LogFile*, const char*, ...) {
    return -1;
}
int32_t reset_log_file(LogFile*) {
    return -1;
}
int32_t set_log_prefix(LogFile*, const char*) {
    return -1;
}
int32_t delete_log_file(LogFile*) {
    return -1;
}
int32_t suspend_log_file(LogFile*) {
    return -1;
}
int32_t resume_log_file(LogFile*) {
    return -1;
}
int32_t open_error_log(const char*, const char*, int32_t) {
    return -1;
}
int32_t close_error_log() {
    return -1;
}
// The message is dropped and its arguments are never read.
int32_t log_error(const char*, ...) {
    return -1;
}
