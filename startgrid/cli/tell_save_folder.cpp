#include "cli/tell_save_folder.h"

namespace startgrid {

bool FindAndTellSaveFolder(MOD_Main& state, SaveFolderSystem& folders, SaveFolderFiles& files,
                           std::string_view searchedWhere, std::ostream& err) {
  SaveFolderSearch search;
  if (FindSaveFolder(state, folders, files, &search)) {
    err << "startgrid-cli: save folder " << state.SaveFolder;
    if (search.anotherUser) err << " (another user's in this Wine prefix: none is yours)";
    err << "\n";
    return true;
  }
  err << "startgrid-cli: ";
  if (search.problem.empty()) {
    err << kNoSaveFolderMessage << "\nLooked " << searchedWhere << "for:";
    for (const std::string& place : search.tried) err << "\n  " << place;
  } else {
    err << search.problem;
  }
  err << "\nGive the save folder with --save-folder.\n";
  return false;
}

}  // namespace startgrid
