/*
 * Runs the wizard's save-folder search and reports its outcome on `err`: the folder found, or why
 * the search stopped short, or every place tried with advice on what to do next.
 */
#include "cli/tell_save_folder.h"

namespace startgrid {

bool FindAndTellSaveFolder(MOD_Main& state, SaveFolderSystem& folders, FileSystem& files,
                           std::string_view searchedWhere, bool inWinePrefix, std::ostream& err) {
  SaveFolderSearch search;
  if (FindSaveFolder(state, folders, files, &search)) {
    err << "startgrid-cli: save folder " << state.SaveFolder;
    if (search.anotherUser) err << " (another user's in this Wine prefix: none is yours)";
    err << "\n";
    return true;
  }
  err << "startgrid-cli: ";
  // A problem from the search ends the report there, without the list of places tried or the
  // advice to start the game.
  if (!search.problem.empty()) {
    err << search.problem << "\nGive the save folder with --save-folder.\n";
    return false;
  }
  err << kNoSaveFolderMessage << "\nLooked " << searchedWhere << "for:";
  for (const std::string& place : search.tried) err << "\n  " << place;
  // The game makes its save folder the first time it runs.
  err << "\nStart the game once (it makes its save folder), "
      << (inWinePrefix ? "or set WINEPREFIX to the game's Wine prefix, " : "")
      << "or give the save folder with --save-folder.\n";
  return false;
}

}  // namespace startgrid
