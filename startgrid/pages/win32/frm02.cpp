// frm02: the notice page. Three notices to read before the car is chosen.
#include <windows.h>

#include "pages/core/notices.h"
#include "pages/win32/app.h"
#include "pages/win32/page.h"
#include "core/win32/text.h"

namespace startgrid {
namespace {

// The room of the light-yellow notices, in layout rows: below the notices' panel, above the orange line.
constexpr int kNoticesTop = 354;
constexpr int kNoticesBottom = 407;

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
    // What the profile is made from, and where it goes: said before any profile is written, in one label
    // that wraps its lines between the notices' panel and the orange line above the buttons (at 412, its
    // glow from 409), in a smaller font should a long folder need more lines.
    std::string notices;
    for (const std::string& notice :
         DataAndFolderNotices(app_.DataNotice(), app_.SaveFolderOfAnotherUser(), app_.state().SaveFolder)) {
      notices += (notices.empty() ? "" : "\n") + notice;
    }
    labels_.push_back({Widen(notices), 35, kNoticesTop, 540, 0, L"Arial", 9.75, true, true, kLightYellow,
                       TextLabel::Left, true, kNoticesBottom - kNoticesTop});
    return true;
  }

  void Continue() override { app_.HandOver(id()); }
};

}  // namespace

std::unique_ptr<Form> MakeFrm02(App& app) { return std::make_unique<Frm02>(app); }

}  // namespace startgrid
