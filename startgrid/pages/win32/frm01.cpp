// frm01: the name page. The user types the new profile's name; the page lists the names taken and
// refuses an empty, existing or unusable name with the engine's message.
#include <windows.h>

#include "pages/win32/app.h"
#include "pages/win32/page.h"
#include "profile/profile_writer.h"
#include "core/win32/text.h"

namespace startgrid {
namespace {

class Frm01 final : public Page {
 public:
  explicit Frm01(App& app) : Page(app, WindowId::frm01, {L"BG1", true, /*sizable=*/true}) {}

 private:
  bool CreatePageControls() override {
    Text1_ = CreateTextBox(249, 193, 188, 22, 12, /*rightAligned=*/false, L"");
    if (Text1_) SendMessageW(Text1_, EM_LIMITTEXT, 7, 0);
    labels_ = {
        {L"Please enter your name (max. 7 letters) to create a new profile.This profile will be shown in list, if "
         L"you restart the game after this setup. It's recommended to close the game before you change the "
         L"profile settings now! Good luck and win the race!",
         49, 78, 508, 0, L"Arial", 12, true, true, kLightGrey, TextLabel::Left, true},
        {L"Enter Name:", 144, 194, 104, 22, L"Arial", 12, true, true, kPromptYellow},
        {L"", 48, 244, 509, 157, L"Arial", 8.25, true, true, kLightGrey, TextLabel::Left, true},
    };
    return Text1_ != nullptr;
  }

  void LoadPage() override {
    // Label1(2): the profiles already in the save folder (the designed text when there are none).
    labels_[2].text = Widen(ExistingProfilesLabelText(app_.state()));
    // Back from the money page, whose name another run took meanwhile: the name, ready to be typed over.
    if (const std::string& name = app_.state().ProfileName; !name.empty()) {
      SetWindowTextW(Text1_, Widen(name).c_str());
      SendMessageW(Text1_, EM_SETSEL, 0, -1);
    }
  }

  HWND FirstFocus() const override { return Text1_; }

  void Continue() override {
    // Besides the listed profiles, anything else at the profile's place refuses the name here, so that
    // the money page never ends on a name the writer cannot take.
    const NameDecision decision = CheckNewProfileName(app_.state(), Narrow(WindowText(Text1_)),
                                                      app_.services().codePage(), app_.services().store());
    if (!decision.accepted) {
      Message(decision.message, decision.title, MB_OK | MB_ICONEXCLAMATION);
      if (decision.clearText) SetWindowTextW(Text1_, L"");
      SetFocus(Text1_);
      app_.DoEvents();
      return;
    }
    app_.state().ProfileName = decision.name;
    app_.HandOver(id());
  }

  HWND Text1_ = nullptr;
};

}  // namespace

std::unique_ptr<Form> MakeFrm01(App& app) { return std::make_unique<Frm01>(app); }

}  // namespace startgrid
