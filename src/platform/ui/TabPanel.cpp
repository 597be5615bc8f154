/*
 * Builds a tab panel from a QTabBar, a painted frame and one ContainerControl per page. Tab i and
 * pages[i] belong together, so Insert and Remove change both lists, with the bar's signals blocked
 * in between. A click on a tab or a call of SetValue reaches Sync, which shows the right page and
 * raises Event_Change if the index is new. Layout places everything again when the size, font or
 * style changes, and after tabs are added, removed or renamed.
 */
#include "platform/ui/TabPanel.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "platform/ui/detail/ControlSupport.h"
#include "platform/ui/detail/Native.h"

namespace platform {

namespace {

// The frame under the tabs.
class Pane : public QWidget {
 public:
  explicit Pane(QWidget* parent) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QStyleOptionTabWidgetFrame option;
    option.initFrom(this);
    option.rect = rect();
    option.shape = QTabBar::RoundedNorth;
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &p, this);
  }
};

}  // namespace

// A QObject so that it can serve as event filter on the content widget.
struct TabPanel::State : public QObject {
  TabPanel* self = nullptr;
  QPointer<QWidget> content;
  QPointer<Pane> pane;
  QPointer<QTabBar> bar;
  detail::ConnectionScope scope;
  std::vector<std::unique_ptr<ContainerControl>> pages;
  // The index last reported or silently taken over, -1 without pages; Sync compares with it to
  // raise Change once per change.
  int32_t lastValue = -1;

  // Lays out the tabs, the frame and the pages over the panel's current size.
  void Layout() {
    if (!content || !bar || !pane) return;
    const int w = content->width();
    const int h = content->height();
    const QSize hint = bar->sizeHint();
    const int barWidth = std::min(w, hint.width());
    // Centres the bar and cuts it to the panel: at width 300, a bar of 200 starts at 50, while one
    // of 400 becomes 300 wide and starts at 0.
    bar->setGeometry(std::max(0, (w - barWidth) / 2), 0, barWidth, hint.height());
    // The frame begins at half the height of the tabs: with tabs 30 high in a panel of 200 it
    // starts at 15 and is 185 high.
    const int paneTop = std::max(0, hint.height() / 2);
    pane->setGeometry(0, paneTop, w, std::max(0, h - paneTop));
    for (auto& page : pages) page->SetBounds(0, 0, w, h);
    // The pages cover the full panel, tabs included, so the bar has to be lifted above them to
    // stay visible and clickable.
    bar->raise();
  }

  void ShowCurrent() {
    const int current = bar ? bar->currentIndex() : -1;
    // An index of -1 matches no page and hides them all.
    for (size_t i = 0; i < pages.size(); ++i) pages[i]->SetVisible(static_cast<int>(i) == current);
  }

  void Sync() {
    ShowCurrent();
    const int32_t value = bar ? bar->currentIndex() : -1;
    if (value == lastValue) return;
    lastValue = value;
    TabPanel* owner = self;
    RunEvent([owner] { owner->Event_Change(); });
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // A new font or style changes the size the bar asks for, so these need a new layout just as a
    // resize does.
    if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange ||
        event->type() == QEvent::StyleChange)
      Layout();
    return QObject::eventFilter(watched, event);
  }
};

TabPanel::TabPanel(platform::Window& owner) : ContainerControl(owner), d_(std::make_unique<State>()) {
  SetUp();
}

TabPanel::TabPanel(ContainerControl& container) : ContainerControl(container), d_(std::make_unique<State>()) {
  SetUp();
}

TabPanel::~TabPanel() {
  // Removed first, so that no event sent during the teardown runs Layout on pages being destroyed.
  if (d_->content) d_->content->removeEventFilter(d_.get());
  // Pages go before the panel's own widget, children first (see ~ContainerControl).
  d_->pages.clear();
}

void TabPanel::SetUp() {
  State& s = *d_;
  s.self = this;
  s.content = ContentWidget(*this);
  s.pane = new Pane(s.content);
  s.bar = new QTabBar(s.content);
  s.bar->setExpanding(false);
  s.bar->setDrawBase(false);
  s.bar->setFocusPolicy(Qt::TabFocus);
  QObject::connect(s.bar, &QTabBar::currentChanged, &s.scope, [&s] { s.Sync(); });
  s.content->installEventFilter(&s);
  s.Layout();
}

int32_t TabPanel::PanelCount() const {
  return static_cast<int32_t>(d_->pages.size());
}

void TabPanel::Append(const std::string& caption) {
  Insert(PanelCount(), caption);
}

void TabPanel::Insert(int32_t index, const std::string& caption) {
  State& s = *d_;
  if (!s.bar) return;
  // Out-of-range positions go to the nearest end: with 3 pages, 7 becomes 3 and -2 becomes 0.
  index = std::clamp(index, 0, PanelCount());
  auto page = std::make_unique<ContainerControl>(*this);
  page->SetBounds(0, 0, s.content->width(), s.content->height());
  {
    // The first tab inserted becomes current and would signal before its page is in the list.
    const QSignalBlocker block(s.bar);
    s.bar->insertTab(index, detail::ToQ(caption));
  }
  s.pages.insert(s.pages.begin() + index, std::move(page));
  // Taken over without raising Change, though the index may move: inserting at 0 while tab 0 is
  // current makes it 1.
  s.lastValue = s.bar->currentIndex();
  s.ShowCurrent();
  s.Layout();
}

void TabPanel::Remove(int32_t index) {
  State& s = *d_;
  if (!s.bar || index < 0 || index >= PanelCount()) return;
  {
    const QSignalBlocker block(s.bar);
    s.bar->removeTab(index);
  }
  s.pages.erase(s.pages.begin() + index);
  // Removing the current tab makes the bar pick another, whose page is shown, again without
  // Change.
  s.lastValue = s.bar->currentIndex();
  s.ShowCurrent();
  s.Layout();
}

std::string TabPanel::Caption(int32_t index) const {
  if (!d_->bar || index < 0 || index >= PanelCount()) return std::string();
  return detail::FromQ(d_->bar->tabText(index));
}

void TabPanel::SetCaption(int32_t index, const std::string& caption) {
  if (!d_->bar || index < 0 || index >= PanelCount()) return;
  d_->bar->setTabText(index, detail::ToQ(caption));
  // A new caption changes the width of the bar, which must be centred again.
  d_->Layout();
}

ContainerControl& TabPanel::Panel(int32_t index) {
  if (index < 0 || index >= PanelCount())
    throw std::out_of_range("TabPanel::Panel: no page " + std::to_string(index));
  // The page is held by pointer, so the reference outlasts other insertions and removals, until
  // this page itself is removed.
  return *d_->pages[index];
}

int32_t TabPanel::Value() const {
  return d_->bar ? d_->bar->currentIndex() : -1;
}

void TabPanel::SetValue(int32_t index) {
  if (!d_->bar || index < 0 || index >= PanelCount()) return;
  d_->bar->setCurrentIndex(index);
  // Usually the signal has already run Sync; this second call then finds the same index and raises
  // nothing more.
  d_->Sync();
}

void TabPanel::Event_Change() {
  if (OnChange) OnChange();
}

}  // namespace platform
