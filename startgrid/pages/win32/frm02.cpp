// frm02: the notice page. Three notices to read before the car is chosen, then what the new profile is
// made from and where it goes, with a link right below the first of these lines to build on a profile the
// player's game wrote: to leave the data startgrid carries, or to learn again from another career.
#include <windows.h>

#include <utility>

#include "controls/win32/link_label.h"
#include "core/win32/text.h"
#include "pages/core/notices.h"
#include "pages/win32/app.h"
#include "pages/win32/page.h"

namespace startgrid {
namespace {

// The room of the light-yellow notices, in layout rows: below the notices' panel, above the orange line.
constexpr int kNoticesTop = 354;
constexpr int kNoticesBottom = 407;
constexpr int kIdBuildLink = 501;
constexpr int kLinkHeight = 17;

class Frm02 final : public Page {
 public:
  explicit Frm02(App& app) : Page(app, WindowId::frm02, {L"BG2"}) {}

 private:
  bool CreatePageControls() override {
    SetNotices();
    return true;
  }

  // What the profile is made from, and where it goes: said before any profile is written, in labels that
  // wrap their lines between the notices' panel and the orange line above the buttons (at 412, its glow
  // from 409), in a smaller font should a long folder need more lines. Whatever the data, the way to build
  // on a profile the player's game wrote stands right below the line that says what is in use; with data
  // learned from one, the way to learn again from another.
  void SetNotices() {
    Remove(std::exchange(link_, nullptr));  // one link, placed anew below the data line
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
    const PlayersData& data = app_.playersData();
    const std::vector<std::string> notices =
        DataAndFolderNotices(data.Notice(/*linkBeside=*/true), app_.SaveFolderOfAnotherUser(), app_.state().SaveFolder);
    // The data line, the link, then the folder: each placed below the one before as the text measures.
    labels_.push_back(Notice(notices.front(), kNoticesTop, kNoticesBottom - 2 * kLinkHeight));
    const int linkTop = Bottom(labels_.back()) + 1;
    TextLabel look = labels_.back();
    look.text = data.Learned() ? L"Build on another profile your game wrote\u2026"
                               : L"Build on a profile your game wrote\u2026";
    look.italic = false;
    link_ = Place(CreateLinkLabel(hwnd(), kIdBuildLink, Device(35, linkTop, 300, kLinkHeight), look, scale().Dpi()),
                  35, linkTop, 300, kLinkHeight);
    labels_.push_back(Notice(notices.back(), linkTop + kLinkHeight + 1, kNoticesBottom));
  }

  static TextLabel Notice(const std::string& text, int top, int bottom) {
    return {Widen(text), 35, top, 540, 0, L"Arial", 9.75, true, true, kLightYellow, TextLabel::Left, true,
            bottom - top};
  }

  // A label's bottom, in layout units.
  static int Bottom(const TextLabel& label) {
    const WindowDC screen(nullptr);
    return static_cast<int>(MeasureTextLabel(screen.get(), label, LayoutScale()).bottom);
  }

  LRESULT OnCommand(int id, int code, HWND control) override {
    if (id == kIdBuildLink && code == BN_CLICKED) {
      BuildOnAProfile();
      return 0;
    }
    return Page::OnCommand(id, code, control);
  }

  // The player chose a profile and built on it: the page now says what the profile is made from. New
  // data that cannot be loaded after all is told, and the page goes on with the data it had. Whatever
  // the outcome, Enter is Continue again once the list and its boxes are gone.
  void BuildOnAProfile() {
    if (app_.playersData().BuildOnChosenProfile(hwnd(), app_.state(), scale())) {
      std::string problem;
      if (!app_.playersData().Reload(problem)) Message(problem, "", MB_OK | MB_ICONEXCLAMATION);
      SetNotices();
      InvalidateRect(hwnd(), nullptr, FALSE);
    }
    FocusPage();
  }

  void Continue() override { app_.HandOver(id()); }
  bool TabStopsOnThePage() const override { return true; }

  HWND link_ = nullptr;
};

}  // namespace

std::unique_ptr<Form> MakeFrm02(App& app) { return std::make_unique<Frm02>(app); }

}  // namespace startgrid
