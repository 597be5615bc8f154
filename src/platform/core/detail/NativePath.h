#pragma once
// File names are bytes on Linux and need not be UTF-8 (a Latin-1 name from an old camera card or
// archive). A QString cannot hold such a name: Qt decodes it as UTF-8 and turns each byte it cannot
// decode into U+FFFD, so a QFile, QFileInfo or QImageReader given the decoded name finds another
// file or none. The platform keeps every path as its bytes (std::string); these are the only ways
// between those bytes and Qt. Private to src/platform/.
#include <QFile>
#include <QString>
#include <QUrl>

#include <string>

namespace platform::detail {

// Opens the plain file at these path bytes for reading, through its descriptor: the way Qt reads a
// user's file. A path that begins with ':' is a compiled-in resource. False when it is missing, not
// a plain file or not readable.
bool OpenLocalFileForReading(QFile& file, const std::string& path);

// The path bytes of a name Qt gives (a file dialog's choice, a command line made absolute). Where
// Qt's decoding lost bytes (U+FFFD), each such part becomes the one entry of its folder that
// decodes to that text, so the file chosen is the file opened.
std::string PathFromQt(const QString& path);
// The text Qt shows for a path (a dialog's folder): never reopen a file by it.
QString PathToQt(const std::string& path);

// A file:// URL of the path bytes, percent-encoded as they are, and back: lossless both ways.
QUrl UrlFromPath(const std::string& path);
std::string PathFromUrl(const QUrl& url);  // empty when the URL is no local file

}  // namespace platform::detail
