#include "profile/profile_store.h"

namespace startgrid {

std::string TemporaryFileName(std::string_view path, int attempt) {
  return std::string(path) + ".tmp" + std::to_string(attempt);
}

}  // namespace startgrid
