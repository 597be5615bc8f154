/*
 * Holds the items of a drag, turns them into Qt mime data when a drag starts and rebuilds them
 * from mime data when one lands. Getters and setters work on the entry at `current` in Impl, so
 * the list must never be empty. PerformDrag sends an item through EncodeDragItem, which writes a
 * versioned block plus plain URLs and text for other applications; DecodeDragItem prefers the
 * block and falls back to the plain forms. A token drawn once per process tells the reader whether
 * private data and the source id still mean anything.
 */
#include "platform/ui/DragItem.h"

#include <QByteArray>
#include <QDataStream>
#include <QDrag>
#include <QIODevice>
#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <random>

#include "platform/core/FolderItem.h"
#include "platform/core/detail/NativePath.h"
#include "platform/ui/detail/DragSupport.h"

namespace platform {

namespace {

std::function<void(DragItem&)>& TestPerformer() {
  static std::function<void(DragItem&)> performer;
  return performer;
}

const DragRawEntry* FindRaw(const DragEntry& entry, const std::string& flavour) {
  for (const DragRawEntry& raw : entry.raw) {
    if (raw.flavour == flavour) return &raw;
  }
  return nullptr;
}

// Keeps one entry per flavour: a second store replaces both the bytes and the private flag, so a
// flavour set first as private and then as plain ends up plain.
void StoreRaw(DragEntry& entry, const std::string& flavour, const std::string& data, bool isPrivate) {
  for (DragRawEntry& raw : entry.raw) {
    if (raw.flavour == flavour) {
      raw.data = data;
      raw.isPrivate = isPrivate;
      return;
    }
  }
  entry.raw.push_back({flavour, data, isPrivate});
}

// The size is passed explicitly so that zero bytes inside raw data survive the conversion;
// FromBytes does the same on the way back.
QByteArray Bytes(const std::string& s) {
  return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}
std::string FromBytes(const QByteArray& b) {
  return std::string(b.constData(), static_cast<size_t>(b.size()));
}

// Version of the encoded form; a reader refuses any other.
constexpr quint32 kFormatVersion = 1;
// Limits a reader trusts, so that damaged data cannot make it allocate without end.
constexpr quint32 kMaxItems = 1'000'000;
constexpr quint32 kMaxRawPerItem = 1024;

}  // namespace

// ---------------------------------------------------------------------------------------------

DragItem::DragItem() : DragItem(0, 0, 0, 0) {}

DragItem::DragItem(int32_t left, int32_t top, int32_t width, int32_t height)
    : impl_(std::make_unique<Impl>()) {
  AddItem(left, top, width, height);
}

// Copies the whole Impl, so the lists are independent, yet both copies point to the same
// FolderItem objects.
DragItem::DragItem(const DragItem& other) : impl_(std::make_unique<Impl>(*other.impl_)) {}

DragItem& DragItem::operator=(const DragItem& other) {
  if (this != &other) *impl_ = *other.impl_;
  return *this;
}

// Both sides need an Impl, as the methods dereference it without a check, so a fresh one is made
// and swapped in rather than leaving a null pointer behind.
DragItem::DragItem(DragItem&& other) noexcept : impl_(std::make_unique<Impl>()) {
  std::swap(impl_, other.impl_);
  other.impl_->items.emplace_back();  // a moved-from item stays usable: one empty item
}

DragItem& DragItem::operator=(DragItem&& other) noexcept {
  if (this != &other) *impl_ = std::move(*other.impl_);
  if (other.impl_->items.empty()) other.impl_->items.emplace_back();
  other.impl_->current = 0;
  return *this;
}

DragItem::~DragItem() = default;

DragItem::Impl& DragItem::Private() const {
  return *impl_;
}

int32_t DragItem::ItemCount() const {
  return static_cast<int32_t>(impl_->items.size());
}
int32_t DragItem::ItemIndex() const {
  return static_cast<int32_t>(impl_->current);
}

void DragItem::AddItem(int32_t left, int32_t top, int32_t width, int32_t height) {
  DragEntry entry;
  entry.left = left;
  entry.top = top;
  entry.width = width;
  entry.height = height;
  impl_->items.push_back(std::move(entry));
  // After building two items the index is 1, so a caller who wants to walk them must call Rewind
  // first, or NextItem returns false at once.
  impl_->current = impl_->items.size() - 1;
}

bool DragItem::NextItem() {
  if (impl_->current + 1 >= impl_->items.size()) return false;
  ++impl_->current;
  return true;
}

void DragItem::Rewind() {
  impl_->current = 0;
}

FolderItemPtr DragItem::FolderItem() const {
  return impl_->Current().file;
}
void DragItem::SetFolderItem(const FolderItemPtr& item) {
  impl_->Current().file = item;
}
bool DragItem::FolderItemAvailable() const {
  return impl_->Current().file != nullptr;
}

std::string DragItem::Text() const {
  return impl_->Current().text;
}
void DragItem::SetText(const std::string& text) {
  impl_->Current().text = text;
  // Kept apart from the text itself so that an empty string still counts as a text.
  impl_->Current().hasText = true;
}
bool DragItem::TextAvailable() const {
  return impl_->Current().hasText;
}

std::string DragItem::RawData(const std::string& flavour) const {
  const DragRawEntry* raw = FindRaw(impl_->Current(), flavour);
  return raw ? raw->data : std::string();
}
void DragItem::SetRawData(const std::string& flavour, const std::string& data) {
  StoreRaw(impl_->Current(), flavour, data, false);
}
void DragItem::SetPrivateRawData(const std::string& flavour, const std::string& data) {
  StoreRaw(impl_->Current(), flavour, data, true);
}
bool DragItem::RawDataAvailable(const std::string& flavour) const {
  return FindRaw(impl_->Current(), flavour) != nullptr;
}

int32_t DragItem::Left() const {
  return impl_->Current().left;
}
int32_t DragItem::Top() const {
  return impl_->Current().top;
}
int32_t DragItem::Width() const {
  return impl_->Current().width;
}
int32_t DragItem::Height() const {
  return impl_->Current().height;
}

platform::MouseCursor DragItem::MouseCursor() const {
  return impl_->cursor;
}
void DragItem::SetMouseCursor(platform::MouseCursor cursor) {
  impl_->cursor = cursor;
}
int32_t DragItem::DropLeft() const {
  return impl_->dropLeft;
}
int32_t DragItem::DropTop() const {
  return impl_->dropTop;
}

void SetDragPerformerForTesting(std::function<void(DragItem& item)> performer) {
  TestPerformer() = std::move(performer);
}

// ---------------------------------------------------------------------------------------------

namespace detail {

// Draws 32 hex digits on the first call and returns the same string for the rest of the process.
// Each digit takes the low four bits of a draw, so 11 gives 'b'.
const std::string& DragProcessToken() {
  static const std::string token = [] {
    std::random_device device;
    std::mt19937_64 mix((static_cast<uint64_t>(device()) << 32) ^ device());
    static const char* digits = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < 32; ++i) text += digits[mix() & 15];
    return text;
  }();
  return token;
}

// The field order must match DecodeOwnForm exactly, and a change to it needs a new kFormatVersion.
// The cursor, the drop position and the current index are not written. The caller owns the
// returned object until it hands it on.
QMimeData* EncodeDragItem(const DragItem& item, const std::string& token) {
  const DragItem::Impl& d = item.Private();
  QByteArray block;
  {
    QDataStream out(&block, QIODevice::WriteOnly);
    // Writer and reader pin the same stream version, so the byte layout does not depend on the Qt
    // release in use.
    out.setVersion(QDataStream::Qt_6_0);
    out << kFormatVersion << Bytes(token) << quint64(d.sourceId) << quint32(d.items.size());
    for (const DragEntry& entry : d.items) {
      // The path is written even without a file, as an empty string, so that each entry has the
      // same fields.
      out << (entry.file != nullptr) << Bytes(entry.file ? entry.file->AbsolutePath() : std::string());
      out << entry.hasText << Bytes(entry.text);
      out << quint32(entry.raw.size());
      for (const DragRawEntry& raw : entry.raw) out << Bytes(raw.flavour) << Bytes(raw.data) << raw.isPrivate;
      out << qint32(entry.left) << qint32(entry.top) << qint32(entry.width) << qint32(entry.height);
    }
  }
  auto* mime = new QMimeData;
  mime->setData(kDragItemMimeType, block);
  QList<QUrl> urls;
  QStringList texts;
  // Other applications see files and texts as two flat lists: items with the texts a and b give
  // one text of two lines, and which text belonged to which file is lost.
  for (const DragEntry& entry : d.items) {
    if (entry.file) urls << detail::UrlFromPath(entry.file->AbsolutePath());
    if (entry.hasText) texts << QString::fromStdString(entry.text);
  }
  if (!urls.isEmpty()) mime->setUrls(urls);
  if (!texts.isEmpty()) mime->setText(texts.join('\n'));
  return mime;
}

namespace {

// Reads the program's own form; false when it is damaged or of another version.
bool DecodeOwnForm(const QByteArray& block, DragItem::Impl& d) {
  // Everything is read into locals and moved into d only at the end, so a refusal halfway leaves d
  // as it was.
  QDataStream in(block);
  in.setVersion(QDataStream::Qt_6_0);
  quint32 version = 0, count = 0;
  QByteArray token;
  quint64 sourceId = 0;
  in >> version;
  if (version != kFormatVersion) return false;
  in >> token >> sourceId >> count;
  // A count of zero is refused too, since the item list must not be empty.
  if (in.status() != QDataStream::Ok || count == 0 || count > kMaxItems) return false;
  const bool sameProcess = FromBytes(token) == DragProcessToken();
  std::vector<DragEntry> items;
  // The list grows entry by entry instead of reserving count, so a false count costs no memory up
  // front and the status check stops the loop when the data runs out.
  for (quint32 i = 0; i < count; ++i) {
    DragEntry entry;
    bool hasFile = false;
    QByteArray path, text;
    quint32 rawCount = 0;
    in >> hasFile >> path >> entry.hasText >> text >> rawCount;
    if (in.status() != QDataStream::Ok || rawCount > kMaxRawPerItem) return false;
    if (hasFile) entry.file = FolderItem::FromPath(FromBytes(path));
    entry.text = FromBytes(text);
    for (quint32 r = 0; r < rawCount; ++r) {
      // All three fields are read before the entry may be skipped; otherwise the stream would be
      // out of step for the next one.
      QByteArray flavour, data;
      bool isPrivate = false;
      in >> flavour >> data >> isPrivate;
      // Private data of another process is not ours to read: it names that process's objects.
      if (isPrivate && !sameProcess) continue;
      entry.raw.push_back({FromBytes(flavour), FromBytes(data), isPrivate});
    }
    qint32 left = 0, top = 0, width = 0, height = 0;
    in >> left >> top >> width >> height;
    entry.left = left;
    entry.top = top;
    entry.width = width;
    entry.height = height;
    if (in.status() != QDataStream::Ok) return false;
    items.push_back(std::move(entry));
  }
  d.items = std::move(items);
  d.current = 0;
  d.sourceId = sameProcess ? sourceId : 0;
  return true;
}

}  // namespace

DragItem DecodeDragItem(const QMimeData& data) {
  DragItem item;
  DragItem::Impl& d = item.Private();
  if (data.hasFormat(kDragItemMimeType) && DecodeOwnForm(data.data(kDragItemMimeType), d)) return item;

  d.items.clear();
  d.sourceId = 0;
  for (const QUrl& url : data.urls()) {
    if (!url.isLocalFile()) continue;
    FolderItemPtr file = FolderItem::FromPath(detail::PathFromUrl(url));
    if (!file) continue;
    DragEntry entry;
    entry.file = file;
    d.items.push_back(std::move(entry));
  }
  // Plain text joins the first item: two files and the text x give item 0 with a file and x, and
  // item 1 with a file only.
  if (data.hasText()) {
    if (d.items.empty()) d.items.emplace_back();
    d.items.front().hasText = true;
    d.items.front().text = data.text().toStdString();
  }
  if (d.items.empty()) d.items.emplace_back();
  d.current = 0;
  return item;
}

void PerformDrag(QWidget* source, DragItem& item) {
  if (TestPerformer()) {
    // A copy of the performer: it may replace itself while it runs.
    std::function<void(DragItem&)> performer = TestPerformer();
    performer(item);
    return;
  }
  if (!source) return;
  // Qt deletes the QDrag once the drag is over, and the drag owns its mime data, so neither is
  // deleted here.
  auto* drag = new QDrag(source);
  drag->setMimeData(EncodeDragItem(item));
  // Copy only: a file manager must never take a move of the files a drag carries (they are the
  // user's media, which the program never changes); the program's own lists ignore the action.
  drag->exec(Qt::CopyAction, Qt::CopyAction);
}

}  // namespace detail
}  // namespace platform
