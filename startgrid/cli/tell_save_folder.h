// The save folder the command line uses without --save-folder: the wizard's search, told on standard error.
#pragma once

#include <ostream>
#include <string_view>

#include "core/mod_main.h"
#include "savefolder/save_folder.h"

namespace startgrid {

// Sets SaveFolder as FindSaveFolder does and says on `err` which folder is used. false when there is
// none: `err` then lists the places looked at (`searchedWhere` is "in X " or "") and what to do (in a
// Wine prefix, WINEPREFIX names the game's), or why the search stopped short.
bool FindAndTellSaveFolder(MOD_Main& state, SaveFolderSystem& folders, FileSystem& files,
                           std::string_view searchedWhere, bool inWinePrefix, std::ostream& err);

}  // namespace startgrid
