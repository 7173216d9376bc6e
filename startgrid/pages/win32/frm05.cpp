// frm05: the extras page. Four picture check boxes apply the unlock packs to the new profile, once
// each; the finishing button (or Enter) says goodbye and ends the program.
#include <windows.h>

#include <array>

#include "controls/win32/graphic_check.h"
#include "packs/unlock_packs.h"
#include "pages/core/message_texts.h"
#include "pages/win32/app.h"
#include "pages/win32/page.h"
#include "core/win32/text.h"
#include "release_version.h"

namespace startgrid {
namespace {

constexpr int kCheckWidth = 104, kCheckHeight = 58;

struct CheckPlace {
  int pack;
  int x, y;
  const wchar_t* picture;
};
// Created in the tab order Check1, Check4, Check3, Check2.
constexpr std::array<CheckPlace, 4> kChecks = {{
    {1, 22, 44, L"CHECK1"},
    {4, 20, 312, L"CHECK4"},
    {3, 20, 223, L"CHECK3"},
    {2, 22, 130, L"CHECK2"},
}};

class Frm05 final : public Page {
 public:
  explicit Frm05(App& app) : Page(app, WindowId::frm05, {L"BG5", /*quitButton=*/false}) {}

 private:
  bool CreatePageControls() override {
    for (const CheckPlace& c : kChecks) {
      const RECT place = Device(c.x, c.y, kCheckWidth, kCheckHeight);
      Check_[c.pack - 1] = Place(CreateGraphicCheck(hwnd(), kIdCheck1 + c.pack - 1, place, c.picture, scale().Dpi()),
                                 c.x, c.y, kCheckWidth, kCheckHeight);
      if (!Check_[c.pack - 1]) return false;
    }
    // The packs' labels under their boxes, as the engine names the packs.
    const auto packLabel = [](int pack, int x, int y, int width, TextLabel::Align align = TextLabel::Left) {
      return TextLabel{.text = Widen(UnlockPackLabel(pack)), .x = x, .y = y, .width = width, .height = 18,
                       .points = 9.75, .bold = true, .colour = kLightYellow, .align = align};
    };
    labels_ = {
        {.text = L"Your new profile was created succesfully! If you wish to unlock parts for all levels (body parts "
                 L"incl. widebody kit, graphics, performance or specialties) - unlock this by clicking the buttons! "
                 L"You get automatically all unique parts too! Have\u00A0fun\u00A0and see you later ;o)",
         .x = 378, .y = 135, .width = 197, .height = 220, .points = 12, .bold = true, .italic = true, .colour = kWhite,
         .wrap = true},
        packLabel(1, 30, 104, 90),
        {.text = L"Congratulations!", .x = 374, .y = 97, .width = 226, .height = 32, .points = 18, .bold = true,
         .italic = true, .colour = kWhite},
        packLabel(2, 24, 192, 100, TextLabel::Centre),
        packLabel(3, 35, 284, 80),
        packLabel(4, 28, 373, 90),
        {.text = L"Unlock:", .x = 24, .y = 19, .width = 80, .height = 22, .points = 12, .bold = true, .italic = true,
         .colour = kWhite},
        {.text = L"" STARTGRID_TITLE " " RELEASE_VERSION " - drive safely", .x = 378, .y = 370,
         .width = 200, .height = 18, .points = 9.75, .bold = true, .italic = true, .colour = kWhite},
        // Label2: help note; Label3: contact line.
        {.text = L"Click a box to unlock a pack; each pack works once.", .x = 13, .y = 417, .width = 330, .height = 17,
         .points = 9, .colour = kWhite},
        {.text = L"Help: README.txt beside startgrid.exe", .x = 12, .y = 433, .width = 330, .height = 21,
         .points = 11.25, .bold = true, .colour = kLightBlue},
    };
    return true;
  }

  HWND FirstFocus() const override { return Check_[0]; }

  LRESULT OnCommand(int id, int code, HWND control) override {
    if (code == BN_CLICKED && id >= kIdCheck1 && id < kIdCheck1 + 4) {
      ApplyPack(id - kIdCheck1 + 1, control);
      return 0;
    }
    return Page::OnCommand(id, code, control);
  }

  // The check box's click: the box has turned to pressed already.
  void ApplyPack(int pack, HWND box) {
    MOD_Main& state = app_.state();
    if (state.UnlockPacks[static_cast<size_t>(pack - 1)].RecordCount == 0) return;  // the box just toggles
    EnableWindow(hwnd(), FALSE);  // no clicks or keys while the file is open
    const HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    const ApplyResult result = ApplyUnlockPack(state, pack, app_.services().store());
    if (result.ok) {
      EnableWindow(box, FALSE);  // applied: stays pressed, cannot be clicked again
    } else {
      SendMessageW(box, BM_SETCHECK, BST_UNCHECKED, 0);  // not applied: the box stays usable
    }
    EnableWindow(hwnd(), TRUE);
    SetCursor(previous ? previous : LoadCursorW(nullptr, IDC_ARROW));
    if (!result.ok) Message(result.message, result.title, MB_OK | MB_ICONEXCLAMATION);
    // A disabled box loses the focus; keep it on the page so Enter still finishes.
    HWND focus = GetFocus();
    if (!focus || !IsWindowEnabled(focus)) {
      HWND next = GetNextDlgTabItem(hwnd(), box, FALSE);
      SetFocus(next && next != box && IsWindowEnabled(next) ? next : hwnd());
    }
  }

  void Continue() override {
    // The farewell also tells where the profile went and what it holds.
    Message(FarewellText(app_.state()), kFarewellTitle, MB_OK | MB_ICONINFORMATION);
    app_.Unload(id());  // the last window: the program ends
    app_.DoEvents();
  }

  std::array<HWND, 4> Check_{};
};

}  // namespace

std::unique_ptr<Form> MakeFrm05(App& app) { return std::make_unique<Frm05>(app); }

}  // namespace startgrid
