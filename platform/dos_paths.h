// DOS names on the host. The game's folder is the whole DOS drive: "data\PeepDefs.DAT",
// "DATA/peepdefs.dat" and "c:\tmp\" name files and folders under it, matched without regard to
// case and with either separator. No name reaches outside it: ".." above the root is refused,
// and every drive letter and a leading separator mean the root of the game's folder (so the
// "D:\" of an installation path reads from the game's own folder). A host path that already
// lies inside the folder ("/home/me/game/data/x.dat") is taken as it stands.
#pragma once

#include <string>
#include <vector>

// The host folder that is the DOS drive. Until set, the process's current directory at the
// first file call. Setting it makes the root the current DOS directory again.
void set_dos_root(const char* host_path);
const std::string& dos_root();

struct DosPath {
    std::string host;                     // the host path to use
    std::vector<std::string> components;  // below the root, in the case found on the host
};

// Maps a DOS name; false when it is empty or would leave the game's folder. Existing files and
// folders are found whatever their case; a name that does not exist keeps the case given.
bool dos_resolve(const char* dos_name, DosPath* path);

// A DOS name as a message shows it: the file's place below the game's folder, with "/" between
// the folders and each name in the case found on the host ("data\VNTGHOST.TAB" is shown as
// "data/vntghost.tab" when so stored). A name that cannot be mapped is shown as given.
std::string dos_display_name(const char* dos_name);

// The current DOS directory (the root at first). Changing it needs an existing folder.
int dos_change_directory(const char* dos_name);  // 0, or -1
// The current directory as DOS gives it: the drive, a colon and "\" followed by the folders
// ("C:\", "C:\DATA\SAVE").
std::string dos_current_directory();

// A letter A to Z in lower case; every other byte as it is.
inline char ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}
