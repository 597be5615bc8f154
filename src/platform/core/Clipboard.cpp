/*
 * Passes text to and from Qt's clipboard when the application object is a QGuiApplication, and
 * otherwise to a string and a flag held in static storage.
 */
#include "platform/core/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace platform {

namespace {

QClipboard* SystemClipboard() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                      : nullptr;
}

std::string& FallbackText() {
  static std::string text;
  return text;
}

bool& FallbackHasText() {
  static bool has = false;
  return has;
}

}  // namespace

std::string Clipboard::Text() {
  if (QClipboard* c = SystemClipboard()) return c->text().toStdString();
  return FallbackText();
}

void Clipboard::SetText(const std::string& text) {
  if (QClipboard* c = SystemClipboard()) {
    c->setText(QString::fromStdString(text));
    return;
  }
  FallbackText() = text;
  // Kept apart from the text, so that an empty text, once set, still counts as available.
  FallbackHasText() = true;
}

bool Clipboard::TextAvailable() {
  if (QClipboard* c = SystemClipboard()) {
    const QMimeData* data = c->mimeData();
    return data != nullptr && data->hasText();
  }
  return FallbackHasText();
}

}  // namespace platform
