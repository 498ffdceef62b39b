#pragma once
// Where the game's data (tracks) is: the folder given with --assets; else beside the program, in
// the usual install layout (PREFIX/bin/gridrally and PREFIX/share/gridrally); else the source
// tree the program was built from (development builds run from the build folder).

#include <string>

namespace gr {

// The data folder to use, or "" with `error` set when none holds the tracks.
std::string FindAssetsDir(const std::string& given, std::string& error);

}  // namespace gr
