#include "profile/profile_writer.h"

#include "core/byte_io.h"
#include "profile/car_patch.h"
#include "profile/money.h"
#include "profile/profile_layout.h"

namespace startgrid {
namespace {

CreateResult Failed(CreateResult::Status status, std::string message) {
  return {status, std::move(message), kProgramTitle};
}

}  // namespace

std::optional<std::vector<uint8_t>> BuildProfile(MOD_Main& state, const CodePage& codePage, const ProfileData& data) {
  const std::span<const uint8_t> base = data.baseProfile;
  if (base.size() < static_cast<size_t>(kProfileSize)) return std::nullopt;
  const std::optional<std::string> name = codePage.Encode(state.ProfileName);
  if (!name || name->size() > static_cast<size_t>(kNameFieldSize)) return std::nullopt;

  std::vector<uint8_t> bytes(base.begin(), base.begin() + kProfileSize);
  ByteWriter writer(bytes);
  if (state.CarNumber != kBaseProfileCar) {
    LoadCarPatch(state, state.CarNumber, data.carTable);
    const size_t count = std::min(state.PatchPositions.size(), state.PatchValues.size());
    for (size_t i = 0; i < count; ++i) {
      if (!writer.PutByte(state.PatchPositions[i], state.PatchValues[i])) return std::nullopt;
    }
  }
  writer.PutInt32LE(kMoneyPosition, state.StartMoney);
  writer.Fill(kNamePosition, kNameFieldSize, 0);
  writer.PutBytes(kNamePosition, std::span(reinterpret_cast<const uint8_t*>(name->data()), name->size()));
  return bytes;
}

CreateResult WriteProfile(MOD_Main& state, ProfileStore& store, const CodePage& codePage, const ProfileData& data) {
  using Status = CreateResult::Status;
  const std::string folder = ProfileFolderPath(state, store.Separator());
  const std::string file = ProfileFilePath(state, store.Separator());

  const std::optional<std::vector<uint8_t>> bytes = BuildProfile(state, codePage, data);
  if (!bytes) {
    return Failed(Status::WriteFailed,
                  "The profile could not be put together for\r\n" + file + "\r\n\r\nNo profile was written.");
  }
  const StoreResult written = store.CreateProfile(state.SaveFolder, state.ProfileName, *bytes);
  if (written.ok) return {Status::Written, {}, {}};
  if (written.alreadyExists) {
    return Failed(Status::AlreadyExists, "There is a file or folder already at\r\n" + folder +
                                             "\r\n\r\nIt was left as it is; no profile was written.");
  }
  return Failed(Status::WriteFailed, "The profile could not be written:\r\n" + file + "\r\n\r\n" + written.reason +
                                         "\r\n\r\nNothing was written.");
}

CreateResult CreateProfile(MOD_Main& state, std::string_view moneyText, ProfileStore& store, const CodePage& codePage,
                           const ProfileData& data) {
  const std::optional<int32_t> money = ReadStartMoney(moneyText);
  if (!money) return {CreateResult::Status::MoneyRefused, kMoneyRefusedMessage, kMoneyRefusedTitle};
  state.StartMoney = *money;
  return WriteProfile(state, store, codePage, data);
}

}  // namespace startgrid
