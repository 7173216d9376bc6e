// frm03: the car page. The car list NFSUList1 picks the starting car; its name and the two notes are
// shown on the list's surface, and every change is stored in CarNumber at once.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "controls/win32/nfsu_list.h"
#include "pages/win32/app.h"
#include "pages/win32/page.h"
#include "cardata/car_catalogue.h"
#include "core/win32/text.h"

namespace startgrid {
namespace {

class Frm03 final : public Page {
 public:
  explicit Frm03(App& app) : Page(app, WindowId::frm03, {L"BG3"}) {}

 private:
  bool CreatePageControls() override {
    NFSUList1_ = Place(CreateNFSUList(hwnd(), kIdList, Device(27, 58, 545, 100), scale().Dpi()), 27, 58, 545, 100);
    return NFSUList1_ != nullptr;
  }

  void LoadPage() override { ShowCar(static_cast<int16_t>(app_.state().CarNumber)); }

  HWND FirstFocus() const override { return NFSUList1_; }

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_NFSULIST_CLICK) {  // the list's Click(Index)
      ShowCar(static_cast<int16_t>(LOWORD(wParam)));
      return 0;
    }
    return Page::OnMessage(msg, wParam, lParam);
  }

  void ShowCar(int16_t Index) {
    if (Index < 1) Index = 1;
    MOD_Main& state = app_.state();
    state.CarNumber = Index;
    NFSUList_SetValue(NFSUList1_, Index);
    // Label1(0), (2) and (3) lie on the list, right-aligned just left of its scroll indicator.
    std::vector<TextLabel> Label1 = {
        {Widen(CarName(state.CarNumber)), 20, 2, 500, 0, L"Arial", 20.25, true, true, kLightYellow, TextLabel::Right},
        {Widen(AvailabilityNote(Index)), 162, 36, 356, 0, L"Arial", 9, true, true, kLightYellow, TextLabel::Right,
         true},
        {Widen(DifficultyNote(Index)), 19, 78, 500, 0, L"Arial", 9, true, true, kWhite, TextLabel::Right},
    };
    NFSUList_SetOverlayLabels(NFSUList1_, std::move(Label1));
  }

  void Continue() override { app_.HandOver(id()); }

  HWND NFSUList1_ = nullptr;
};

}  // namespace

std::unique_ptr<Form> MakeFrm03(App& app) { return std::make_unique<Frm03>(app); }

}  // namespace startgrid
