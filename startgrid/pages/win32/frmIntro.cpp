// frmIntro: the loader screen. Its load handler runs the start-up sequence (save folder, unlock packs,
// existing profiles) with fixed pauses so each message can be read; Timer1 then opens the name page.
#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

#include "controls/win32/gdi.h"
#include "controls/win32/label.h"
#include "cardata/build_on_profile.h"
#include "packs/unlock_packs.h"
#include "pages/core/loader_sequence.h"
#include "pages/core/message_texts.h"
#include "pages/win32/app.h"
#include "release_version.h"
#include "profile/profile_names.h"
#include "savefolder/save_folder.h"
#include "core/win32/colours.h"
#include "core/win32/text.h"
#include "savefolder/win32/win32_save_folder_system.h"

namespace startgrid {
namespace {

constexpr UINT_PTR kTimer1 = 1;
constexpr int32_t kClientWidth = 398, kClientHeight = 298;  // layout units

// Blocks the thread for `ms` milliseconds. Sleep tends to wake a little late; waking just before the
// deadline and yielding for the rest keeps 30 pauses from adding up to a noticeable delay.
void Pause(int32_t ms) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (Clock::now() >= deadline) return;
    Sleep(left > 2 ? static_cast<DWORD>(left - 2) : 0);
  }
}

class FrmIntro final : public Form {
 public:
  explicit FrmIntro(App& app) : Form(app, WindowId::frmIntro) {}

 private:
  FrameStyle Frame() const override {
    // No caption and no title bar: a fixed single-line border, no control box.
    return {WS_POPUP | WS_BORDER | WS_CLIPCHILDREN, 0, kClientWidth, kClientHeight, L""};
  }

  bool CreateControls() override {
    // Label1(0): title and version; (1), (2) and (4): the credits; (3): the message line.
    Label1_[0] = {L"" STARTGRID_TITLE " " RELEASE_VERSION_MAJOR_MINOR, 9, 10, 200, 26, L"Arial", 14.25, true, false,
                  kWhite};
    Label1_[1] = {L"a new-profile wizard", 170, 10, 219, 16, L"Arial", 8.25, true, true, kWhite, TextLabel::Right};
    Label1_[2] = {
        L"for Need For Speed Underground 2", 130, 26, 259, 16, L"Arial", 8.25, false, true, kWhite, TextLabel::Right};
    Label1_[3] = {std::wstring(Widen(kLoaderFirstMessage)), 9, 56, 380, 17, L"Arial", 9, false, false, kWhite};
    Label1_[4] = {L"Startgrid team, 2004 - 2026", 9, 278, 250, 16, L"Arial", 8.25, false, true, kWhite};
    // Compose the unchanging part of the picture now, before the window shows.
    if (const WindowDC screen(hwnd()); screen) ComposeStaticLayer(screen.get());
    return true;
  }

  void Load() override {
    // What an interrupted run left beside startgrid.exe is mended and told first; then a profile dropped
    // on startgrid.exe is offered: the data built on it is the data this run uses.
    if (const std::vector<std::string> repaired = app_.playersData().Repair(); !repaired.empty()) {
      Message(RepairedText(repaired), "", MB_OK | MB_ICONINFORMATION);
    }
    app_.playersData().OfferDroppedProfile(hwnd());
    // A player's data folder that cannot be used ends the program before anything is written; the
    // program never falls back to its own data when the player meant to replace it.
    if (const std::optional<DataFolderResult> failed = app_.playersData().Load()) {
      Message(DataFolderAtStartText(*failed), "", MB_OK | MB_ICONEXCLAMATION);
      app_.Unload(id());  // no window is left: the program ends
      return;
    }
    Win32SaveFolderSystem system(hwnd());
    for (const LoaderStep& step : LoaderSequence()) {
      if (!hwnd()) return;  // the window is gone: nothing more to show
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
        case LoaderOp::Pause: Pause(step.value); break;
        case LoaderOp::SetFillWidth: fillWidth_ = step.value; break;
        case LoaderOp::WidenFill: fillWidth_ += step.value; break;
        case LoaderOp::ShowProgress: frameVisible_ = fillVisible_ = messageVisible_ = true; break;
        case LoaderOp::HideFill: fillVisible_ = false; break;
        case LoaderOp::SetMessage: Label1_[3].text = Widen(step.text); break;
        case LoaderOp::FindSaveFolder: {
          SaveFolderSearch search;
          if (!startgrid::FindSaveFolder(app_.state(), system, app_.services().files(), &search)) {
            Message(NoSaveFolderText(search, RunningUnderWine()), kNoSaveFolderTitle, MB_OK | MB_ICONEXCLAMATION);
            app_.Unload(id());  // no window is left: the program ends
            return;
          }
          app_.SetSaveFolderOfAnotherUser(search.anotherUser);
          break;
        }
        case LoaderOp::LoadUnlockPack:
          // The pack's bytes come straight from its numbered RCDATA resource.
          LoadUnlockPack(app_.state(), step.value,
                         app_.services().ResourceBytes(MAKEINTRESOURCEW(static_cast<WORD>(step.value))));
          break;
        case LoaderOp::ListExistingProfiles:
          startgrid::ListExistingProfiles(app_.state(), app_.services().files());
          break;
        case LoaderOp::EnableTimer: SetTimer(hwnd(), kTimer1, kLoaderHandOverDelayMs, nullptr); break;
      }
    }
    // While the timer runs: decode the name page's background and one button picture (which also
    // loads the PNG decoder), so the page appears at once when the timer fires.
    if (!hwnd()) return;
    app_.services().Picture(L"BG1", scale());
    app_.services().Picture(L"CONTINUE", scale());
  }

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
    // No close box: the loader cannot be closed while it works (Alt+F4 included).
    if (msg == WM_CLOSE) return 0;
    if (msg == WM_TIMER && wParam == kTimer1) {
      KillTimer(hwnd(), kTimer1);  // fires once
      app_.HandOver(id());
      return 0;
    }
    return Form::OnMessage(msg, wParam, lParam);
  }

  // Only the progress frame, the fill and the message line change during the sequence.
  void Redraw() {
    const LayoutScale s = scale();
    const RECT band{0, s.Edge(kProgressFrameTop - 1), s.Size(kClientWidth), s.Edge(Label1_[3].y + 20)};
    InvalidateRect(hwnd(), &band, FALSE);
  }

  // Moved to a monitor with another DPI: the static part is composed again at the new size.
  void Relayout() override { staticLayer_.reset(); }

  // The title picture with the labels that never change, composed once.
  void ComposeStaticLayer(HDC reference) {
    const LayoutScale s = scale();
    staticLayer_.reset(CreateCompatibleBitmap(reference, s.Size(kClientWidth), s.Size(kClientHeight)));
    const CompatibleDC layer(reference);
    if (!staticLayer_ || !layer) {
      staticLayer_.reset();
      return;
    }
    SelectObjectGuard select(layer.get(), staticLayer_.get());
    const RECT all{0, 0, s.Size(kClientWidth), s.Size(kClientHeight)};
    FillRect(layer.get(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    DrawPicture(layer.get(), app_.services().Picture(L"TITLE", s), 0, 0, s.Size(400), s.Size(300));
    for (int i : {0, 1, 2, 4}) DrawTextLabel(layer.get(), Label1_[i], s);
  }

  void Paint(HDC dc, const RECT&) override {
    const LayoutScale s = scale();
    if (!staticLayer_) ComposeStaticLayer(dc);
    if (staticLayer_) {
      DrawOpaquePicture(dc, staticLayer_.get(), 0, 0);
    } else {
      DrawPicture(dc, app_.services().Picture(L"TITLE", s), 0, 0, s.Size(400), s.Size(300));
      for (int i : {0, 1, 2, 4}) DrawTextLabel(dc, Label1_[i], s);
    }
    if (messageVisible_) DrawTextLabel(dc, Label1_[3], s);
    if (frameVisible_) {  // Shape1: the progress frame, a one-unit outline (192, 192, 255)
      FillOutline(dc, {kProgressFrameLeft, kProgressFrameTop, kProgressFrameWidth, kProgressFrameHeight},
                  kLightBlue);
    }
    if (fillVisible_ && fillWidth_ > 0) {  // Shape2: the fill, white border, solid (192, 192, 0)
      const LayoutBox fill{kProgressFillLeft, kProgressFillTop, fillWidth_, kProgressFillHeight};
      FillOutline(dc, fill, kWhite);
      if (fillWidth_ > 2) {
        GdiObject<HBRUSH> brush(CreateSolidBrush(kOliveYellow));
        const RECT inside = EdgesOf({fill.x + 1, fill.y + 1, fill.width - 2, fill.height - 2});
        FillRect(dc, &inside, brush.get());
      }
    }
  }

  // The device rectangle of a layout box, each edge scaled on its own.
  RECT EdgesOf(const LayoutBox& layout) const {
    const LayoutBox box = scale().Box(layout);
    return RECT{box.x, box.y, box.x + box.width, box.y + box.height};
  }

  // A rectangle's one-unit outline (what a one-pixel pen draws at 96 DPI), as thick as the DPI makes it.
  void FillOutline(HDC dc, const LayoutBox& box, COLORREF colour) const {
    GdiObject<HBRUSH> brush(CreateSolidBrush(colour));
    const RECT outer = EdgesOf(box);
    const RECT inner = EdgesOf({box.x + 1, box.y + 1, box.width - 2, box.height - 2});
    const RECT sides[] = {
        {outer.left, outer.top, outer.right, inner.top},
        {outer.left, inner.bottom, outer.right, outer.bottom},
        {outer.left, inner.top, inner.left, inner.bottom},
        {inner.right, inner.top, outer.right, inner.bottom},
    };
    for (const RECT& side : sides) {
      if (side.right > side.left && side.bottom > side.top) FillRect(dc, &side, brush.get());
    }
  }

  GdiObject<HBITMAP> staticLayer_;
  TextLabel Label1_[5];
  int32_t fillWidth_ = 0;
  bool frameVisible_ = false, fillVisible_ = false, messageVisible_ = false;
};

}  // namespace

std::unique_ptr<Form> MakeFrmIntro(App& app) { return std::make_unique<FrmIntro>(app); }

}  // namespace startgrid
