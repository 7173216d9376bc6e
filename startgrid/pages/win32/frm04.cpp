// frm04: the money page. Continue checks the amount and writes the new profile through the engine;
// only a written profile leads on to the extras page.
#include <windows.h>

#include "pages/core/wizard_windows.h"
#include "pages/win32/app.h"
#include "pages/win32/page.h"
#include "profile/profile_writer.h"
#include "core/win32/text.h"

namespace startgrid {
namespace {

class Frm04 final : public Page {
 public:
  explicit Frm04(App& app) : Page(app, WindowId::frm04, {L"BG4"}) {}

 private:
  bool CreatePageControls() override {
    Text1_ = CreateTextBox(367, 50, 189, 33, 18, /*rightAligned=*/true, L"400");
    labels_ = {
        {L"Bank:", 301, 55, 64, 26, L"Arial", 14.25, true, true, kWhite},
        {L"Get more money", 304, 189, 240, 22, L"Arial", 12, true, true, kLightYellow},
        {L"You can start with more money!  Change the amount in the 'Bank' field above. (Don't add money to get "
         L"the max fun factor). The original amount was 400 for the first 2 races (done from me, to get the "
         L"possibility to buy any car)",
         276, 236, 261, 0, L"Arial", 12, true, true, kLightGrey, TextLabel::Left, true},
    };
    return Text1_ != nullptr;
  }

  HWND FirstFocus() const override { return Text1_; }

  // The proposed amount is selected, so that typing replaces it.
  void LoadPage() override { SelectAll(); }
  void SelectAll() const { SendMessageW(Text1_, EM_SETSEL, 0, -1); }

  void Continue() override {
    // The hourglass while another run may keep the save folder for a few seconds; the page goes on
    // painting meanwhile (the application's file calls wait that way).
    const HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    const CreateResult result = CreateProfile(app_.state(), Narrow(WindowText(Text1_)), app_.services().store(),
                                              app_.services().codePage(), app_.playersData().Data());
    SetCursor(previous ? previous : LoadCursorW(nullptr, IDC_ARROW));
    switch (result.status) {
      case CreateResult::Status::Written: app_.HandOverTo(id(), PageAfterCreate(result.status)); return;
      case CreateResult::Status::MoneyRefused:
        Message(result.message, result.title, MB_OK);  // no icon
        SetFocus(Text1_);
        SelectAll();  // the refused amount, ready to be typed over
        app_.DoEvents();
        return;
      case CreateResult::Status::AlreadyExists:
        // Another run took the name after the name page looked: this page has no name box, so the
        // name page takes over again, with the name listed as taken and ready to be typed over.
        Message(result.message, result.title, MB_OK | MB_ICONEXCLAMATION);
        ListExistingProfiles(app_.state(), app_.services().files());
        app_.HandOverTo(id(), PageAfterCreate(result.status));
        return;
      case CreateResult::Status::WriteFailed:
        // Nothing was written, nothing is claimed: the page stays.
        Message(result.message, result.title, MB_OK | MB_ICONEXCLAMATION);
        SetFocus(Text1_);
        return;
    }
  }

  HWND Text1_ = nullptr;
};

}  // namespace

std::unique_ptr<Form> MakeFrm04(App& app) { return std::make_unique<Frm04>(app); }

}  // namespace startgrid
