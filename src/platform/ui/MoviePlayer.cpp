/*
 * Shows a movie in a widget above a control bar and turns mouse actions and timer ticks into
 * playback. While playing, the engine holds the current time and each tick copies it into the
 * movie; while stopped, the movie's own time counts. The player also listens to its movie, so
 * changes made elsewhere reach the engine and the screen, and a flag masks the notices caused by
 * its own writes during playback. The widget keeps no settings of its own: it reads the player's
 * shared state on each paint and click. Mouse actions and ticks run through RunEvent, and OnPlay
 * and OnStop come in pairs.
 */
#include "platform/ui/MoviePlayer.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "platform/core/Text.h"
#include "platform/core/detail/NativePicture.h"
#include "platform/media/MoviePlaybackEngine.h"
#include "platform/ui/detail/Native.h"

namespace platform {

namespace {
constexpr int32_t kBarHeight = 16;
// Limit in both directions: SetRate clamps to -16 to 16, and negative rates play backward.
constexpr double kMaxRate = 16.0;
constexpr int kButton = 16;  // play/pause and speaker
constexpr int kStep = 12;    // each step button
}  // namespace

struct MoviePlayer::State {
  // Becomes null when Qt deletes the widget, which is why later uses test it first.
  QPointer<QWidget> widget;
  QTimer* timer = nullptr;
  std::unique_ptr<MoviePlaybackEngine> engine = std::make_unique<MoviePlaybackEngine>();
  MoviePtr movie;
  // 0 means that no listener is registered, and removal is then skipped.
  int32_t listenerKey = 0;
  bool writingMovie = false;  // ignore our own change notifications
  // Used by the next Play. A rate set during playback goes straight to the engine and leaves this
  // value alone.
  double nextRate = 1.0;
  bool playSelection = false;
  bool looping = false;
  bool editing = false;
  bool speaker = true;
  bool autoResize = false;
  bool controller = true;
  bool stepButtons = true;
  bool border = false;
  bool autoPlay = false;
  // Kept within 0 to 256 by SetVolume; 0 is silent.
  int32_t volume = 256;
  // The last volume above 0, which a click on the speaker brings back.
  int32_t lastVolume = 256;
  // Mouse tracking in the bar.
  enum class Drag { None, Scrub, Select } drag = Drag::None;
  // Time in seconds where the press landed; a selection drag spans from here to the pointer.
  double dragAnchor = 0;
  // Playhead position in pixels at the last tick. It starts at -1, which no position from 0 up
  // equals, so the first tick counts as a move.
  int32_t lastBarX = -1;
};

// Layout of the control: the picture above the bar, or only the bar at the top without picture.
struct PlayerLayout {
  // A part that is not shown keeps its default empty rectangle: isEmpty skips its drawing and
  // contains fails for each point, so it takes no clicks either.
  QRect picture, bar, play, stepBack, stepForward, track, speaker;
};

class MoviePlayer::Widget : public QWidget {
 public:
  // Without tracking, move events come only while a button is held, which is all that dragging
  // needs.
  explicit Widget(MoviePlayer* owner) : owner_(owner) { setMouseTracking(false); }
  // Called by the player's destructor, since the widget can live on after it. The event handlers
  // test owner_ before they use it.
  void Detach() { owner_ = nullptr; }

  // Worked out anew for each paint and click, so a changed setting needs only an update. Buttons
  // are taken from both ends and the track gets the rest: at 200 pixels wide with no border, play
  // starts at 0, the speaker at 184, step forward at 172, step back at 160, and the track at 20
  // with a width of 136.
  PlayerLayout Layout() const {
    PlayerLayout l;
    const MoviePlayer::State& d = *owner_->d_;
    int inset = d.border ? 1 : 0;
    QRect inner = rect().adjusted(inset, inset, -inset, -inset);
    int barH = d.controller ? kBarHeight : 0;
    bool picture = d.engine->HasPicture();
    if (picture) {
      // A control lower than its bar gets an empty picture instead of a negative height.
      l.picture = QRect(inner.left(), inner.top(), inner.width(), std::max(0, inner.height() - barH));
      // QRect::bottom() is the last row inside, hence the + 1: rows 0 to 99 with a 16 pixel bar
      // put its top at 84.
      l.bar = QRect(inner.left(), inner.bottom() - barH + 1, inner.width(), barH);
    } else {
      l.bar = QRect(inner.left(), inner.top(), inner.width(), barH);
    }
    if (barH == 0) return l;
    int x = l.bar.left();
    l.play = QRect(x, l.bar.top(), kButton, barH);
    x += kButton;
    int right = l.bar.right() + 1;
    if (d.speaker) {
      l.speaker = QRect(right - kButton, l.bar.top(), kButton, barH);
      right -= kButton;
    }
    if (d.stepButtons) {
      l.stepForward = QRect(right - kStep, l.bar.top(), kStep, barH);
      l.stepBack = QRect(right - 2 * kStep, l.bar.top(), kStep, barH);
      right -= 2 * kStep;
    }
    // The 4 pixels left free at each end hold half the playhead, which reaches 4 pixels to either
    // side of its time. The width stays at least 1 however narrow the control is.
    l.track = QRect(x + 4, l.bar.top(), std::max(1, right - x - 8), barH);
    return l;
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter p(this);
    if (!owner_) return;
    MoviePlayer::State& d = *owner_->d_;
    p.fillRect(rect(), palette().color(QPalette::Window));
    PlayerLayout l = Layout();
    // Scaling the frame is most of a paint's cost: a repaint of the bar alone does without it.
    if (!l.picture.isEmpty() && event->region().intersects(l.picture)) {
      p.fillRect(l.picture, Qt::black);
      PicturePtr frame = d.engine->CurrentFrame();
      if (frame && frame->Width() > 0 && frame->Height() > 0) {
        QImage image = detail::NativeImage(*frame);
        // Fits the whole frame inside the picture area: 1920 by 1080 in 400 by 300 becomes 400 by
        // 225, centred with black above and below.
        QSize fitted = image.size().scaled(l.picture.size(), Qt::KeepAspectRatio);
        QRect target(QPoint(0, 0), fitted);
        target.moveCenter(l.picture.center());
        // While playing, read-ahead makes each frame at the size it is shown (in device pixels), so
        // the paint is a plain copy; a frame made for another size is scaled here as before.
        const qreal ratio = devicePixelRatioF();
        // At a ratio such as 1.5 the fitted size need not be a whole number of device pixels, so
        // only whole ratios use the ready-made view; others pass 0 by 0 and scale here.
        const bool whole = ratio == std::floor(ratio);
        const QSize device = fitted * ratio;
        d.engine->SetViewSize(whole ? device.width() : 0, whole ? device.height() : 0);
        PicturePtr view = whole ? d.engine->CurrentViewFrame() : nullptr;
        if (view && view->Width() == device.width() && view->Height() == device.height()) {
          QImage scaled = detail::NativeImage(*view);
          // Makes Qt count the image in device pixels: at ratio 2 an image 800 wide covers 400
          // units. Without this it would be drawn twice too large.
          scaled.setDevicePixelRatio(ratio);
          p.drawImage(target.topLeft(), scaled);
        } else {
          detail::DrawScaled(p, target, image);
        }
      }
    }
    if (!l.bar.isEmpty()) PaintBar(p, l, d);
    if (d.border) {
      p.setPen(QColor(0, 0, 0));
      p.setBrush(Qt::NoBrush);
      // An outline drawn with a one pixel pen reaches one pixel past the rectangle's size, so it
      // is shrunk to stay inside the widget. Layout's inset keeps the picture and bar off this
      // line.
      p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
  }

  // Leaves its own pen, brush and antialiasing set on the painter, so whatever is drawn afterwards
  // must choose its pen and brush again, as the border does.
  void PaintBar(QPainter& p, const PlayerLayout& l, MoviePlayer::State& d) {
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient g(l.bar.topLeft(), l.bar.bottomLeft());
    g.setColorAt(0, QColor(236, 236, 236));
    g.setColorAt(1, QColor(196, 196, 196));
    p.fillRect(l.bar, g);
    p.setPen(QColor(140, 140, 140));
    p.drawLine(l.bar.topLeft(), l.bar.topRight());
    const QColor ink(40, 40, 40);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // Play (triangle) or pause (two bars).
    QRectF b = QRectF(l.play).adjusted(4, 3, -4, -3);
    if (d.engine->Playing()) {
      p.drawRect(QRectF(b.left(), b.top(), b.width() / 3, b.height()));
      p.drawRect(QRectF(b.right() - b.width() / 3, b.top(), b.width() / 3, b.height()));
    } else {
      QPainterPath tri;
      tri.moveTo(b.left(), b.top());
      tri.lineTo(b.right(), b.center().y());
      tri.lineTo(b.left(), b.bottom());
      tri.closeSubpath();
      p.drawPath(tri);
    }
    // The time bar: groove, selection, playhead.
    QRectF groove = QRectF(l.track).adjusted(0, 5, 0, -5);
    p.setBrush(QColor(250, 250, 250));
    p.setPen(QColor(120, 120, 120));
    p.drawRoundedRect(groove, 2, 2);
    double dur = owner_->Duration();
    // Maps a time to a pixel: 30 s of 120 s on a groove 136 wide lies 34 pixels from its left.
    // Without a duration everything falls on the left end and no division by zero occurs.
    auto xOf = [&](double t) { return groove.left() + (dur > 0 ? t / dur : 0) * groove.width(); };
    if (dur > 0) {
      double a = owner_->SelStart(), len = owner_->SelLength();
      // The length may be negative, so the ends are put in order first: start 10 with length -4 is
      // drawn from 6 to 10.
      double s0 = std::clamp(std::min(a, a + len), 0.0, dur), s1 = std::clamp(std::max(a, a + len), 0.0, dur);
      if (s1 > s0) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(90, 140, 220));
        p.drawRect(QRectF(xOf(s0), groove.top() + 1, xOf(s1) - xOf(s0), groove.height() - 1));
      }
    }
    double x = xOf(owner_->Position());
    QPainterPath head;
    head.moveTo(x - 4, l.track.top() + 2);
    head.lineTo(x + 4, l.track.top() + 2);
    head.lineTo(x, l.track.bottom() - 2);
    head.closeSubpath();
    p.setPen(QColor(20, 20, 20));
    p.setBrush(QColor(70, 70, 70));
    p.drawPath(head);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // Layout sets both step buttons or neither, so this one test covers the pair.
    if (!l.stepBack.isEmpty()) {
      QRectF s = QRectF(l.stepBack).adjusted(2, 4, -2, -4);
      QPainterPath path;
      path.moveTo(s.right(), s.top());
      path.lineTo(s.left() + 2, s.center().y());
      path.lineTo(s.right(), s.bottom());
      path.closeSubpath();
      p.drawPath(path);
      p.drawRect(QRectF(s.left(), s.top(), 1.5, s.height()));
      QRectF f = QRectF(l.stepForward).adjusted(2, 4, -2, -4);
      QPainterPath path2;
      path2.moveTo(f.left(), f.top());
      path2.lineTo(f.right() - 2, f.center().y());
      path2.lineTo(f.left(), f.bottom());
      path2.closeSubpath();
      p.drawPath(path2);
      p.drawRect(QRectF(f.right() - 1.5, f.top(), 1.5, f.height()));
    }
    if (!l.speaker.isEmpty()) {
      QRectF s = QRectF(l.speaker).adjusted(3, 4, -3, -4);
      QPainterPath cone;
      cone.moveTo(s.left(), s.top() + s.height() * 0.3);
      cone.lineTo(s.left() + s.width() * 0.3, s.top() + s.height() * 0.3);
      cone.lineTo(s.left() + s.width() * 0.6, s.top());
      cone.lineTo(s.left() + s.width() * 0.6, s.bottom());
      cone.lineTo(s.left() + s.width() * 0.3, s.top() + s.height() * 0.7);
      cone.lineTo(s.left(), s.top() + s.height() * 0.7);
      cone.closeSubpath();
      p.drawPath(cone);
      if (d.volume > 0) {
        p.setPen(QPen(ink, 1));
        p.setBrush(Qt::NoBrush);
        int arcs = d.volume > 170 ? 2 : 1;
        for (int i = 0; i < arcs; ++i) {
          QRectF arc(s.left() + s.width() * 0.4 - i * 2, s.top() - i * 2, s.width() * 0.5 + i * 4,
                     s.height() + i * 4);
          // Qt counts arc angles in sixteenths of a degree from three o'clock: this runs from -50
          // to +50 degrees, a wave opening to the right of the cone.
          p.drawArc(arc, -50 * 16, 100 * 16);
        }
      }
    }
  }

  void mousePressEvent(QMouseEvent* e) override {
    // Accepted before any test, so that presses of other buttons do not pass on to the parent
    // widget either.
    e->accept();
    if (!owner_ || e->button() != Qt::LeftButton) return;
    QPoint pt = e->position().toPoint();
    PlayerLayout l = Layout();
    MoviePlayer* owner = owner_;
    MoviePlayer::State& d = *owner->d_;
    if (l.play.contains(pt)) {
      RunEvent([owner] {
        if (owner->d_->engine->Playing())
          owner->Stop();
        else
          owner->Play();
      });
    } else if (l.stepBack.contains(pt)) {
      RunEvent([owner] { owner->StepBackward(); });
    } else if (l.stepForward.contains(pt)) {
      RunEvent([owner] { owner->StepForward(); });
    } else if (l.speaker.contains(pt)) {
      // A toggle: 200 goes to 0, and the next click returns to 200, because SetVolume does not
      // record 0 in lastVolume.
      RunEvent([owner] { owner->SetVolume(owner->Volume() > 0 ? 0 : owner->d_->lastVolume); });
    } else if (l.track.contains(pt)) {
      double t = TimeAt(pt.x(), l);
      // Shift selects only when editing is enabled; otherwise a shifted press scrubs like a plain
      // one.
      bool select = d.editing && (e->modifiers() & Qt::ShiftModifier);
      d.drag = select ? State::Drag::Select : State::Drag::Scrub;
      d.dragAnchor = t;
      RunEvent([owner, t, select] {
        if (select)
          owner->d_->movie->SetSelection(t, 0);
        else
          owner->SetPosition(t);
      });
    }
    update();
  }

  void mouseMoveEvent(QMouseEvent* e) override {
    if (!owner_ || owner_->d_->drag == State::Drag::None) return;
    // Qt keeps sending moves to the pressed widget even when the pointer leaves it, and TimeAt
    // clamps them, so a drag past an end stays at that end.
    double t = TimeAt(e->position().toPoint().x(), Layout());
    MoviePlayer* owner = owner_;
    RunEvent([owner, t] {
      State& d = *owner->d_;
      // Dragging left of the anchor works too, with the length kept positive: anchor 10 and
      // pointer 6 select 4 seconds from 6.
      if (d.drag == State::Drag::Select && d.movie)
        d.movie->SetSelection(std::min(d.dragAnchor, t), std::fabs(t - d.dragAnchor));
      else
        owner->SetPosition(t);
    });
  }

  void mouseReleaseEvent(QMouseEvent* e) override {
    // Ends the drag only; the press and the moves have already set the position or selection.
    if (owner_ && e->button() == Qt::LeftButton) owner_->d_->drag = State::Drag::None;
  }

  void hideEvent(QHideEvent*) override {
    // A closing (or hidden) window stops its player, with the Stop event its handlers wait for.
    if (owner_ && window() && !window()->isVisible() && owner_->d_->engine->Playing()) {
      MoviePlayer* owner = owner_;
      RunEvent([owner] { owner->Stop(); });
    }
  }

 private:
  // The reverse of xOf in PaintBar, so a click lands where the playhead would be drawn. Gives 0
  // when there is no duration.
  double TimeAt(int x, const PlayerLayout& l) const {
    double dur = owner_->Duration();
    QRectF groove = QRectF(l.track);
    if (groove.width() <= 0 || dur <= 0) return 0;
    return std::clamp((x - groove.left()) / groove.width(), 0.0, 1.0) * dur;
  }

  MoviePlayer* owner_;
};

MoviePlayer::MoviePlayer(platform::Window& owner) : Control(owner), d_(std::make_unique<State>()) {
  SetUp();
}

MoviePlayer::MoviePlayer(ContainerControl& container) : Control(container), d_(std::make_unique<State>()) {
  SetUp();
}

MoviePlayer::~MoviePlayer() {
  if (d_->timer) d_->timer->stop();
  if (auto* w = dynamic_cast<Widget*>(d_->widget.data())) w->Detach();
  // The listener holds a pointer to this player, so it must be removed before the player is gone.
  if (d_->movie && d_->listenerKey) d_->movie->RemoveViewListener(d_->listenerKey);
  d_->engine->SetMovie(nullptr);
}

void MoviePlayer::SetUp() {
  auto* widget = new Widget(this);
  d_->widget = widget;
  d_->timer = new QTimer(widget);
  // Ticks far more often than usual movie frames come. A tick without a new frame repaints at most
  // the bar.
  d_->timer->setInterval(4);
  // Qt's default coarse timers may drift by 5 percent to save wakeups; this type keeps to the
  // millisecond where the system can.
  d_->timer->setTimerType(Qt::PreciseTimer);
  // With the widget as context, Qt drops this connection when the widget is destroyed.
  QObject::connect(d_->timer, &QTimer::timeout, widget, [this] { RunEvent([this] { Tick(); }); });
  AttachNativeWidget(*this, widget);
}

MoviePtr MoviePlayer::Movie() const {
  return d_->movie;
}

void MoviePlayer::SetMovie(const MoviePtr& movie) {
  // Must come before the movie is replaced: Stop writes the final time into the old movie, and
  // OnStop still sees that one.
  if (d_->engine->Playing()) Stop();
  if (d_->movie && d_->listenerKey) d_->movie->RemoveViewListener(d_->listenerKey);
  d_->listenerKey = 0;
  d_->movie = movie;
  d_->engine->SetMovie(movie);
  if (movie) {
    // Runs for changes not masked by writingMovie. During playback the engine gets a fresh span
    // and seeks only on a real jump; when stopped it simply follows the movie's time.
    d_->listenerKey = movie->AddViewListener([this] {
      if (d_->writingMovie) return;
      double t = std::min(d_->movie->TimeSeconds(), Duration());
      if (d_->engine->Playing()) {
        double a, b;
        if (d_->playSelection) {
          a = std::clamp(std::min(SelStart(), SelStart() + SelLength()), 0.0, Duration());
          b = std::clamp(std::max(SelStart(), SelStart() + SelLength()), 0.0, Duration());
        } else {
          a = 0;
          b = Duration();
        }
        d_->engine->SetSpan(a, b, d_->looping);
        // A difference of up to half a time unit is not a jump; at 600 units per second that is
        // about 0.8 ms.
        if (std::fabs(t - d_->engine->Position()) > 0.5 / d_->movie->TimeScale()) d_->engine->Seek(t);
      } else {
        d_->engine->Seek(t);
        d_->engine->ShowAt(t);
      }
      if (d_->widget) d_->widget->update();
    });
    // Duration comes from the engine, so this has to follow the engine's SetMovie.
    double t = std::min(movie->TimeSeconds(), Duration());
    d_->engine->Seek(t);
    // Rendered when painted: the caller often moves the player on before that.
    d_->engine->ShowAt(t);
    // Called again with the unchanged value for its side effect: it sizes the control to the new
    // movie.
    if (d_->autoResize) SetAutoResize(true);
  }
  if (d_->widget) d_->widget->update();
  // Last, because Play needs the movie, the listener and the start position in place.
  if (movie && d_->autoPlay) Play();
}

double MoviePlayer::Position() const {
  if (!d_->movie) return 0;
  if (d_->engine->Playing()) return d_->engine->Position();
  return std::clamp(d_->movie->TimeSeconds(), 0.0, Duration());
}

void MoviePlayer::SetPosition(double seconds) {
  // NaN would pass through the clamp below unchanged, so it is refused first.
  if (!d_->movie || std::isnan(seconds)) return;
  // Unclamped positions arrive from frame steps and "the end" (a huge number): clamp them here.
  double t = std::clamp(seconds, 0.0, Duration());
  if (d_->engine->Playing()) d_->engine->Seek(t);
  // Masked only while playing, as the engine has already been moved by the Seek above. When
  // stopped, the listener is let through.
  d_->writingMovie = d_->engine->Playing();
  d_->movie->SetTimeSeconds(t);
  d_->writingMovie = false;
  if (!d_->engine->Playing()) {
    d_->engine->Seek(t);
    d_->engine->ShowAt(t);
  }
  if (d_->widget) d_->widget->update();
}

double MoviePlayer::Duration() const {
  return d_->movie ? d_->engine->Duration() : 0;
}

double MoviePlayer::SelStart() const {
  return d_->movie ? d_->movie->SelectionStart() : 0;
}

void MoviePlayer::SetSelStart(double seconds) {
  // Keeps the length, so the whole selection moves with its start.
  if (d_->movie) d_->movie->SetSelection(seconds, d_->movie->SelectionLength());
}

double MoviePlayer::SelLength() const {
  return d_->movie ? d_->movie->SelectionLength() : 0;
}

void MoviePlayer::SetSelLength(double seconds) {
  if (d_->movie) d_->movie->SetSelection(d_->movie->SelectionStart(), seconds);
}

double MoviePlayer::Rate() const {
  return d_->engine->PlayRate();
}

void MoviePlayer::SetRate(double rate) {
  if (std::isnan(rate)) return;
  rate = std::clamp(rate, -kMaxRate, kMaxRate);
  // Zero means stop and is not stored, so the next Play still uses the earlier rate.
  if (rate == 0) {
    Stop();
    return;
  }
  if (d_->engine->Playing())
    d_->engine->SetRate(rate);
  else
    d_->nextRate = rate;
}

bool MoviePlayer::PlaySelection() const {
  return d_->playSelection;
}
void MoviePlayer::SetPlaySelection(bool value) {
  d_->playSelection = value;
}
bool MoviePlayer::Looping() const {
  return d_->looping;
}
void MoviePlayer::SetLooping(bool value) {
  d_->looping = value;
}
bool MoviePlayer::EditingEnabled() const {
  return d_->editing;
}
void MoviePlayer::SetEditingEnabled(bool value) {
  d_->editing = value;
}
bool MoviePlayer::Speaker() const {
  return d_->speaker;
}
void MoviePlayer::SetSpeaker(bool value) {
  d_->speaker = value;
  if (d_->widget) d_->widget->update();
}
bool MoviePlayer::AutoResize() const {
  return d_->autoResize;
}

// Resizes at once when switched on. A 320 by 240 movie with bar and border makes the control 322
// by 258; without a picture the height is just the bar and border.
void MoviePlayer::SetAutoResize(bool value) {
  d_->autoResize = value;
  if (!value || !d_->movie) return;
  int32_t inset = d_->border ? 2 : 0;
  int32_t w = 0, h = 0;
  if (d_->engine->HasPicture()) {
    w = d_->movie->BaseMovieWidth();
    h = d_->movie->BaseMovieHeight();
  }
  if (w <= 0) w = Width();
  SetWidth(w + inset);
  SetHeight(h + ControllerHeight() + inset);
}

int32_t MoviePlayer::ControllerHeight() const {
  return d_->controller ? kBarHeight : 0;
}

bool MoviePlayer::HasPicture() const {
  return d_->movie && d_->engine->HasPicture();
}

void MoviePlayer::FitToBar() {
  SetHeight(ControllerHeight() + (d_->border ? 2 : 0));
}

bool MoviePlayer::ControllerVisible() const {
  return d_->controller;
}
void MoviePlayer::SetControllerVisible(bool value) {
  d_->controller = value;
  if (d_->widget) d_->widget->update();
}
bool MoviePlayer::StepButtons() const {
  return d_->stepButtons;
}
void MoviePlayer::SetStepButtons(bool value) {
  d_->stepButtons = value;
  if (d_->widget) d_->widget->update();
}
bool MoviePlayer::HasBorder() const {
  return d_->border;
}
void MoviePlayer::SetHasBorder(bool value) {
  d_->border = value;
  if (d_->widget) d_->widget->update();
}
bool MoviePlayer::AutoPlay() const {
  return d_->autoPlay;
}
void MoviePlayer::SetAutoPlay(bool value) {
  d_->autoPlay = value;
}
int32_t MoviePlayer::Volume() const {
  return d_->volume;
}
void MoviePlayer::SetVolume(int32_t volume) {
  d_->volume = std::clamp(volume, 0, 256);
  if (d_->volume > 0) d_->lastVolume = d_->volume;
  d_->engine->SetVolume(d_->volume);
  if (d_->widget) d_->widget->update();
}

void MoviePlayer::Play() {
  // Already playing is a no-op, so OnPlay does not fire twice for one run.
  if (!d_->movie || d_->engine->Playing()) return;
  double dur = Duration();
  double rate = d_->nextRate;
  double a = 0, b = dur;
  if (d_->playSelection) {
    double s = SelStart(), len = SelLength();
    a = std::clamp(std::min(s, s + len), 0.0, dur);
    b = std::clamp(std::max(s, s + len), 0.0, dur);
    if (b <= a) {
      // Nothing to play: the events still pair up, and the selection's start shows.
      if (OnPlay) OnPlay();
      SetPosition(s);
      if (OnStop) OnStop();
      return;
    }
  }
  if (b <= a) {
    // A movie with no length: nothing runs, but Play and Stop still come as a pair.
    if (OnPlay) OnPlay();
    if (OnStop) OnStop();
    return;
  }
  double pos = Position();
  // A playhead outside the selection enters it at the end where playing in this direction begins.
  if (d_->playSelection && (pos < a || pos > b)) pos = rate > 0 ? a : b;
  // At the far end there is nothing left to play, so it starts over: a 60 s movie standing at 60
  // plays from 0 at rate 1, and one standing at 0 plays from 60 at rate -1.
  if (rate > 0 && pos >= b) pos = a;
  if (rate < 0 && pos <= a) pos = b;
  d_->engine->SetVolume(d_->volume);
  d_->engine->SetSpan(a, b, d_->looping);
  d_->engine->Start(pos, rate);
  // Unmasked, this write would reach the listener, which would find the engine playing and handle
  // the time as a change from outside.
  d_->writingMovie = true;
  d_->movie->SetTimeSeconds(pos);
  d_->writingMovie = false;
  d_->timer->start();
  if (d_->widget) d_->widget->update();
  // Fired last, with engine and timer running, so a handler that calls Stop finds a player it can
  // stop.
  if (OnPlay) OnPlay();
}

void MoviePlayer::Stop() {
  // Only a running player gets further, so OnStop does not fire again for a repeated call.
  if (!d_->engine->Playing()) return;
  d_->engine->Stop();
  d_->timer->stop();
  // From here on Position() reads the movie instead of the engine, so the engine's last time has
  // to be stored there.
  if (d_->movie) {
    double t = d_->engine->Position();
    d_->writingMovie = true;
    d_->movie->SetTimeSeconds(t);
    d_->writingMovie = false;
    d_->engine->FrameAt(t);
  }
  if (d_->widget) d_->widget->update();
  if (OnStop) OnStop();
}

void MoviePlayer::Tick() {
  if (!d_->movie || !d_->engine->Playing()) return;
  // The span follows selection and looping changes made while playing.
  if (d_->playSelection) {
    double s = SelStart(), len = SelLength(), dur = Duration();
    double a = std::clamp(std::min(s, s + len), 0.0, dur), b = std::clamp(std::max(s, s + len), 0.0, dur);
    d_->engine->SetSpan(a, b, d_->looping);
  } else {
    d_->engine->SetSpan(0, Duration(), d_->looping);
  }
  auto result = d_->engine->Tick();
  double t = d_->engine->Position();
  d_->writingMovie = true;
  d_->movie->SetTimeSeconds(t);
  d_->writingMovie = false;
  // The playhead in the bar moves with the time even when no new frame came (a sound-only movie,
  // a still): repaint the bar when it moved by a pixel, and the whole control for a new frame.
  int32_t barX = Duration() > 0 ? ToInt32(t / Duration() * Width()) : 0;
  bool moved = barX != d_->lastBarX;
  d_->lastBarX = barX;
  if (d_->widget) {
    if (result != MoviePlaybackEngine::TickResult::Nothing)
      d_->widget->update();
    else if (moved)
      d_->widget->update(static_cast<Widget*>(d_->widget.data())->Layout().bar);
  }
  if (result == MoviePlaybackEngine::TickResult::Ended) {
    // The timer stops before OnStop: a handler may call Play again, and stopping afterwards would
    // halt that new run.
    d_->timer->stop();
    if (OnStop) OnStop();
  }
}

void MoviePlayer::Refresh(bool /*eraseBackground*/) {
  if (d_->movie) {
    d_->engine->Refresh();
    // While stopped no tick asks for frames, so the one at the playhead is requested here.
    if (!d_->engine->Playing()) d_->engine->FrameAt(Position());
  }
  Control::Refresh();
}

void MoviePlayer::StepForward() {
  if (!d_->movie) return;
  if (d_->engine->Playing()) Stop();
  int64_t units = d_->movie->ToUnits(Position());
  // Passed in as the point to search from and overwritten with the time found.
  int64_t time = units, duration = 0;
  // Fallback of a thirtieth of a second when no later sample is found; SetPosition clamps it to
  // the movie's end.
  double next = Position() + 1.0 / 30;
  if (NextInterestingVideoTimeMBS(d_->movie, time, duration) && time >= 0) next = d_->movie->ToSeconds(time);
  SetPosition(next);
}

void MoviePlayer::StepBackward() {
  if (!d_->movie) return;
  if (d_->engine->Playing()) Stop();
  double pos = Position();
  // Sample starts are only found going forward: collect those of the last two seconds up to the
  // playhead, then take the one before the sample showing.
  int64_t here = d_->movie->ToUnits(pos);
  int64_t from = std::max<int64_t>(0, here - d_->movie->ToUnits(2.0));
  // Begins one unit early so that a sample starting exactly at from is found too.
  int64_t time = from - 1, duration = 0;
  std::vector<int64_t> starts;
  while (NextInterestingVideoTimeMBS(d_->movie, time, duration) && time >= 0 && time <= here) {
    if (starts.empty() || time > starts.back()) starts.push_back(time);
    if (starts.size() > 100000) break;
  }
  double prev = pos - 1.0 / 30;
  // The last start belongs to the sample showing, so the one before it is the target: starts 0,
  // 20, 40 with the playhead at 50 go to 20. With a single start before the playhead, the step
  // goes to that start.
  if (starts.size() >= 2)
    prev = d_->movie->ToSeconds(starts[starts.size() - 2]);
  else if (starts.size() == 1 && starts[0] < here)
    prev = d_->movie->ToSeconds(starts[0]);
  SetPosition(prev);
}

int64_t MoviePlayer::PresentedFrames() const {
  return d_->engine->PresentedFrames();
}
int64_t MoviePlayer::DroppedFrames() const {
  return d_->engine->DroppedFrames();
}
MoviePlaybackEngine& MoviePlayer::Engine() const {
  // The engine is created with the state and stays the same object across SetMovie, so the
  // reference holds for the player's lifetime.
  return *d_->engine;
}

void SelectAllMBS(MoviePlayer& player) {
  MoviePtr movie = player.Movie();
  // Does nothing without a movie. The length comes from the player, so the selection ends where
  // its time bar does.
  if (movie) movie->SetSelection(0, player.Duration());
}

}  // namespace platform
