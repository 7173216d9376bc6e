// frmIntro: the loader screen. Its load handler runs the start-up sequence (save folder, unlock packs,
// existing profiles) with fixed pauses so each message can be read; Timer1 then opens the name page.
#include <windows.h>

#include <string>
#include <vector>

#include "controls/win32/gdi.h"
#include "controls/win32/label.h"
#include "packs/unlock_packs.h"
#include "pages/core/loader_sequence.h"
#include "pages/win32/app.h"
#include "savefolder/save_folder.h"
#include "savefolder/win32/text.h"
#include "savefolder/win32/win32_save_folder_system.h"

namespace startgrid {
namespace {

constexpr UINT_PTR kTimer1 = 1;
constexpr COLORREF kWhite = RGB(255, 255, 255);

class FrmIntro final : public Form {
 public:
  explicit FrmIntro(App& app) : Form(app, WindowId::frmIntro) {}

 private:
  FrameStyle Frame() const override {
    // No caption and no title bar: a fixed single-line border, no control box.
    return {WS_POPUP | WS_BORDER | WS_CLIPCHILDREN, 0, 398, 298, L""};
  }

  bool CreateControls() override {
    title_.reset(LoadPicture(app_.instance(), L"TITLE"));
    // Label1(0): title and version; (1), (2) and (4): the credits; (3): the message line.
    Label1_[0] = {L"Startgrid 1.2", 9, 10, 0, 0, L"Arial", 14.25, true, false, kWhite};
    Label1_[1] = {L"a new-profile wizard", 170, 10, 219, 0, L"Arial", 8.25, true, true, kWhite, TextLabel::Right};
    Label1_[2] = {L"for Need For Speed Underground 2", 130, 26, 259, 0, L"Arial", 8.25, false, true, kWhite,
                  TextLabel::Right};
    Label1_[3] = {std::wstring(Widen(kLoaderFirstMessage)), 9, 56, 0, 0, L"Arial", 9, false, false, kWhite};
    Label1_[4] = {L"Startgrid team, 2004 - 2026", 9, 278, 0, 0, L"Arial", 8.25, false, true, kWhite};
    return true;
  }

  void Load() override {
    Win32SaveFolderSystem system(hwnd());
    for (const LoaderStep& step : LoaderSequence()) {
      switch (step.op) {
        case LoaderOp::CentreWindow: CentreWindow(); break;
        case LoaderOp::ShowWindow:
          ShowWindow(hwnd(), SW_SHOW);
          UpdateWindow(hwnd());
          break;
        case LoaderOp::DoEvents:
          Redraw();
          app_.DoEvents();
          break;
        case LoaderOp::Pause: Sleep(static_cast<DWORD>(step.value)); break;
        case LoaderOp::SetFillWidth: fillWidth_ = step.value; break;
        case LoaderOp::WidenFill: fillWidth_ += step.value; break;
        case LoaderOp::ShowProgress: frameVisible_ = fillVisible_ = messageVisible_ = true; break;
        case LoaderOp::HideFill: fillVisible_ = false; break;
        case LoaderOp::SetMessage: Label1_[3].text = Widen(step.text); break;
        case LoaderOp::FindSaveFolder:
          if (!startgrid::FindSaveFolder(app_.state(), system)) {
            ShowMessage(Widen(kNoSaveFolderMessage).c_str(), Widen(kNoSaveFolderTitle).c_str(),
                       MB_OK | MB_ICONEXCLAMATION);
            app_.Unload(id());  // no window is left: the program ends
            return;
          }
          break;
        case LoaderOp::LoadUnlockPack:
          // The pack's bytes come straight from its numbered RCDATA resource.
          LoadUnlockPack(app_.state(), step.value,
                         app_.ResourceBytes(MAKEINTRESOURCEW(static_cast<WORD>(step.value))));
          break;
        case LoaderOp::ListExistingProfiles: startgrid::ListExistingProfiles(app_.state(), system); break;
        case LoaderOp::EnableTimer: SetTimer(hwnd(), kTimer1, kLoaderHandOverDelayMs, nullptr); break;
      }
    }
  }

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_TIMER && wParam == kTimer1) {
      KillTimer(hwnd(), kTimer1);  // fires once
      app_.HandOver(id());
      return 0;
    }
    return Form::OnMessage(msg, wParam, lParam);
  }

  void Redraw() { InvalidateRect(hwnd(), nullptr, FALSE); }

  void Paint(HDC dc, const RECT&) override {
    DrawPicture(dc, title_.get(), 0, 0, 400, 300);
    for (int i = 0; i < 5; ++i) {
      if (i == 3 && !messageVisible_) continue;
      DrawTextLabel(dc, Label1_[i]);
    }
    if (frameVisible_) {  // Shape1: the progress frame
      GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, RGB(192, 192, 255)));
      SelectObjectGuard usePen(dc, pen.get());
      SelectObjectGuard noFill(dc, GetStockObject(NULL_BRUSH));
      Rectangle(dc, kProgressFrameLeft, kProgressFrameTop, kProgressFrameLeft + kProgressFrameWidth,
                kProgressFrameTop + kProgressFrameHeight);
    }
    if (fillVisible_ && fillWidth_ > 0) {  // Shape2: the fill, white border, solid (192, 192, 0)
      GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, kWhite));
      GdiObject<HBRUSH> brush(CreateSolidBrush(RGB(192, 192, 0)));
      SelectObjectGuard usePen(dc, pen.get());
      SelectObjectGuard useBrush(dc, brush.get());
      Rectangle(dc, kProgressFillLeft, kProgressFillTop, kProgressFillLeft + fillWidth_,
                kProgressFillTop + kProgressFillHeight);
    }
  }

  GdiObject<HBITMAP> title_;
  TextLabel Label1_[5];
  int32_t fillWidth_ = 0;
  bool frameVisible_ = false, fillVisible_ = false, messageVisible_ = false;
};

}  // namespace

std::unique_ptr<Form> MakeFrmIntro(App& app) { return std::make_unique<FrmIntro>(app); }

}  // namespace startgrid
