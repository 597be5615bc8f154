/*
 * Wraps an edit field in a frame with two icons and reports its text through one path. Typing,
 * Settext and the clear button all change EditField1, whose change handler updates the button's
 * visibility and then raises textchanged. Layout is recomputed from the current width on opening
 * and on each resize, so the bounds set in the constructor are only starting values.
 */
#include "project_window/ccSearch.h"

#include "app/ProjectPictures.h"
#include "platform/core/Color.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EditField.h"
#include "platform/ui/Rectangle.h"
#include "services/Globals.h"

ccSearch::ccSearch(platform::Window& owner) : platform::ContainerControl(owner) {
  SetBounds(0, 0, 128, 30);

  RoundRectangle1 = std::make_unique<platform::RoundRectangle>(*this);
  RoundRectangle1->SetName("RoundRectangle1");
  RoundRectangle1->SetBounds(2, 3, 121, 22);
  RoundRectangle1->SetFillColor(platform::Color{255, 255, 255});
  RoundRectangle1->SetBorderWidth(1);
  RoundRectangle1->SetBorderColor(platform::Color{135, 135, 135});
  RoundRectangle1->SetOvalWidth(24);
  RoundRectangle1->SetOvalHeight(24);

  EditField1 = std::make_unique<platform::EditField>(*this);
  EditField1->SetName("EditField1");
  EditField1->SetBounds(26, 6, 72, 16);
  EditField1->SetBorder(false);
  EditField1->SetTextColor(platform::Color{0, 0, 0});
  EditField1->SetTextFont("SmallSystem");
  EditField1->SetAlignment(platform::TextAlignment::Left);
  EditField1->OnTextChange = [this] { EditField1_TextChange(); };
  EditField1->OnGotFocus = [this] { EditField1_GotFocus(); };
  EditField1->OnLostFocus = [this] { EditField1_LostFocus(); };

  Canvas1 = std::make_unique<platform::Canvas>(*this);
  Canvas1->SetName("Canvas1");
  Canvas1->SetBounds(7, 6, 16, 16);
  Canvas1->SetBackdrop(srch_16());
  // Neither icon takes focus, so clicking one leaves the caret in the field.
  Canvas1->SetAcceptFocus(false);

  cnvClear = std::make_unique<platform::Canvas>(*this);
  cnvClear->SetName("cnvClear");
  cnvClear->SetBounds(101, 6, 16, 16);
  cnvClear->SetBackdrop(close_16());
  cnvClear->SetAcceptFocus(false);
  cnvClear->SetVisible(false);
  cnvClear->OnMouseDown = [this](int32_t x, int32_t y) { return cnvClear_MouseDown(x, y); };
}

// Defined here because unique_ptr needs the complete control types to delete them, and the header
// only declares them.
ccSearch::~ccSearch() = default;

std::string ccSearch::text() const {
  return EditField1->Text();
}

void ccSearch::Settext(const std::string& value) {
  EditField1->SetText(value);
}

void ccSearch::Event_textchanged(const std::string& value) {
  // The handler is optional; calling an empty std::function would throw.
  if (Ontextchanged) Ontextchanged(value);
}

void ccSearch::Event_Open() {
  LayoutForWidth();
  platform::ContainerControl::Event_Open();
}

void ccSearch::Event_Resized() {
  LayoutForWidth();
  platform::ContainerControl::Event_Resized();
}

// The frame spans the width, the clear button sits 20 pixels from the right edge, and the field
// fills the space between the magnifier and the button.
void ccSearch::LayoutForWidth() {
  const int32_t w = Width();
  RoundRectangle1->SetWidth(w - 2);
  cnvClear->SetLeft(w - 20);
  // The button must be moved first, since its left edge is read here. At width 128 the button goes
  // to 108 and the magnifier ends at 23, so the field gets 108 - 23 - 3 = 82 and runs from 26 to
  // 108.
  EditField1->SetWidth(cnvClear->Left() - (Canvas1->Left() + Canvas1->Width()) - 3);
}

void ccSearch::EditField1_TextChange() {
  // A text of blanks still shows the button: only the empty text hides it.
  const std::string current = EditField1->Text();
  cnvClear->SetVisible(!current.empty());
  Event_textchanged(current);
}

void ccSearch::EditField1_GotFocus() {
  RoundRectangle1->SetBorderColor(platform::Color{100, 140, 180});
}

void ccSearch::EditField1_LostFocus() {
  // The idle border colour is also given as a literal in the constructor, so a change of shade has
  // to be made in both places.
  RoundRectangle1->SetBorderColor(Globals::DarkGrey);
}

bool ccSearch::cnvClear_MouseDown(int32_t, int32_t) {
  // Emptying the field is enough: its change handler hides this button and tells the listener.
  EditField1->SetText("");
  return false;
}
