#include "profile/profile_writer.h"

#include "core/byte_io.h"
#include "cardata/car_patch.h"
#include "profile/money.h"
#include "core/paths.h"
#include "core/profile_layout.h"

namespace startgrid {
namespace {

CreateResult Failed(CreateResult::Status status, std::string message) {
  return {status, std::move(message), kProgramTitle, {}};
}

}  // namespace

std::optional<std::vector<uint8_t>> BuildProfile(MOD_Main& state, const CodePage& codePage, const ProfileData& data) {
  const std::span<const uint8_t> base = data.baseProfile;
  if (base.size() < static_cast<size_t>(kProfileSize)) return std::nullopt;
  const std::optional<std::string> name = codePage.Encode(state.ProfileName);
  if (!name || name->size() > static_cast<size_t>(kNameFieldSize)) return std::nullopt;

  std::vector<uint8_t> bytes(base.begin(), base.begin() + kProfileSize);
  ByteWriter writer(bytes);
  // The base profile holds its own car already: that car's patch is left out.
  if (state.CarNumber != BaseCar(base.first(static_cast<size_t>(kProfileSize)))) {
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

CreateResult WriteProfile(MOD_Main& state, ProfileStore& store, const CodePage& codePage, const ProfileData& data,
                          std::span<const int32_t> packs) {
  using Status = CreateResult::Status;
  const std::string file = ProfileFilePath(state, store.Separator());

  std::optional<std::vector<uint8_t>> bytes = BuildProfile(state, codePage, data);
  // The packs go into the bytes, so that the profile is written once, whole, with all of them.
  for (int32_t pack : packs) {
    if (!bytes || pack < 1 || pack > kUnlockPackCount) continue;
    if (PatchBytes(*bytes, PackRecords(state.UnlockPacks[static_cast<size_t>(pack - 1)]))) bytes.reset();
  }
  if (!bytes) {
    return Failed(Status::WriteFailed,
                  "The profile could not be put together for\r\n" + file + "\r\n\r\nNo profile was written.");
  }
  const StoreResult written = store.CreateProfile(state.SaveFolder, state.ProfileName, *bytes);
  if (written.ok) return {Status::Written, {}, {}, {}};
  if (written.alreadyExists) {
    const TakenName taken = TakenNameMessage(state, written.existing, store.Separator());
    return {Status::AlreadyExists, taken.message, taken.title, taken.refusal};
  }
  return Failed(Status::WriteFailed, "The profile could not be written:\r\n" + file + "\r\n\r\n" + written.reason +
                                         "\r\n\r\nNothing was written.");
}

TakenName TakenNameMessage(const MOD_Main& state, const std::optional<FolderEntry>& taken, char separator) {
  // Another profile of this name, or of one that differs only in letter case (made after the name
  // page looked, by another run): as on the name page.
  if (taken && CountsAsProfile(*taken)) {
    return {ExistingNameMessage(taken->name), kExistingNameTitle, {NameRefusal::Kind::Exists, taken->name}};
  }
  // Something that is no listed profile: a file, a link, a folder such as "X DVD 1".
  const std::string place = JoinPath(state.SaveFolder, taken ? taken->name : state.ProfileName, separator);
  // Another name is the way on, as with every other name refused. The path has a line of its own, so
  // that the wizard can break it at its separators.
  return {"There is a file or folder already at\r\n" + place +
              "\r\n\r\nIt was left as it is. Please type another name for the new profile.",
          kProgramTitle,
          {NameRefusal::Kind::InTheWay, place}};
}

NameDecision CheckNewProfileName(const MOD_Main& state, std::string_view typed, const CodePage& codePage,
                                 ProfileStore& store) {
  NameDecision decision = CheckProfileName(state, typed, codePage);
  if (!decision.accepted) return decision;
  const std::optional<FolderEntry> taken = store.TakenBy(state.SaveFolder, decision.name);
  if (!taken) return decision;
  MOD_Main named = state;
  named.ProfileName = decision.name;
  const TakenName refusal = TakenNameMessage(named, taken, store.Separator());
  NameDecision refused;
  refused.message = refusal.message;
  refused.title = refusal.title;
  refused.clearText = true;
  refused.refusal = refusal.refusal;
  return refused;
}

CreateResult CreateProfile(MOD_Main& state, std::string_view moneyText, ProfileStore& store, const CodePage& codePage,
                           const ProfileData& data, std::span<const int32_t> packs) {
  const std::optional<int32_t> money = ReadStartMoney(moneyText);
  if (!money) return {CreateResult::Status::MoneyRefused, kMoneyRefusedMessage, kMoneyRefusedTitle, {}};
  state.StartMoney = *money;
  return WriteProfile(state, store, codePage, data, packs);
}

}  // namespace startgrid
