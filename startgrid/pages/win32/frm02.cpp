// frm02: the notice page. Three notices to read before the car is chosen, then what the new profile
// is made from; with the data startgrid carries, a link to build on a profile the player's game wrote.
#include <windows.h>

#include "controls/win32/link_label.h"
#include "core/win32/text.h"
#include "pages/core/notices.h"
#include "pages/win32/app.h"
#include "pages/win32/page.h"

namespace startgrid {
namespace {

constexpr int kIdBuildLink = 501;
constexpr int kLinkHeight = 18;

class Frm02 final : public Page {
 public:
  explicit Frm02(App& app) : Page(app, WindowId::frm02, {L"BG2"}) {}

 private:
  bool CreatePageControls() override {
    labels_ = {
        {L"In the next step you must select your first car. Be carefully, I give you all cars at the begin - but "
         L"note, that the opponents will be on the same level as you! Fast car means fast opponents!",
         35, 145, 506, 0, L"Arial", 12, true, true, kLightGrey, TextLabel::Left, true},
        {L"This program can create all cars (for the US and the european Version of NFSU2). Please select only "
         L"cars for your version or install the needed files before you complete this setup.",
         35, 213, 512, 0, L"Arial", 12, true, true, kLightGrey, TextLabel::Left, true},
        {L"For all the cheaters! Don't use this program to play against others. It's a nice tool to have max fun "
         L"from the first race to the end. Not more.",
         35, 282, 512, 0, L"Arial", 12, true, true, kLightGrey, TextLabel::Left, true},
    };
    labels_.push_back(
        {NoticesText(), 35, 354, 530, 0, L"Arial", 9.75, true, true, kLightYellow, TextLabel::Left, true});
    // With the data startgrid carries, a way to the player's own: right below the notices.
    if (!app_.UsesPlayersData()) {
      TextLabel look = labels_.back();
      look.text = L"Build on a profile your game wrote\u2026";
      look.italic = false;
      const int top = NoticesBottom() + 2;
      link_ = Place(CreateLinkLabel(hwnd(), kIdBuildLink, Device(35, top, 300, kLinkHeight), look, scale().Dpi()), 35,
                    top, 300, kLinkHeight);
    }
    return true;
  }

  // What the profile is made from, and where it goes when that is another user's save folder: said
  // before any profile is written, in one label that wraps its lines.
  std::wstring NoticesText() const {
    std::string notices;
    for (const std::string& notice :
         DataAndFolderNotices(app_.DataNotice(), app_.SaveFolderOfAnotherUser(), app_.state().SaveFolder)) {
      notices += (notices.empty() ? "" : "\n") + notice;
    }
    return Widen(notices);
  }

  // The bottom of the notices label, in layout units.
  int NoticesBottom() const {
    const WindowDC screen(nullptr);
    const RECT r = MeasureTextLabel(screen.get(), labels_.back(), LayoutScale());
    return static_cast<int>(r.bottom);
  }

  LRESULT OnCommand(int id, int code, HWND control) override {
    if (id == kIdBuildLink && code == BN_CLICKED) {
      BuildOnAProfile();
      return 0;
    }
    return Page::OnCommand(id, code, control);
  }

  // The player chose a profile and built on it: the page now says what the profile is made from.
  void BuildOnAProfile() {
    if (!app_.BuildOnChosenProfile(hwnd(), scale())) return;
    std::string problem;
    if (!app_.LoadPlayersData(problem)) Message(problem, "", MB_OK | MB_ICONEXCLAMATION);
    labels_.back().text = NoticesText();
    if (app_.UsesPlayersData() && link_) {
      DestroyWindow(link_);
      link_ = nullptr;
      SetFocus(hwnd());
    }
    InvalidateRect(hwnd(), nullptr, FALSE);
  }

  void Continue() override { app_.HandOver(id()); }

  HWND link_ = nullptr;
};

}  // namespace

std::unique_ptr<Form> MakeFrm02(App& app) { return std::make_unique<Frm02>(app); }

}  // namespace startgrid
