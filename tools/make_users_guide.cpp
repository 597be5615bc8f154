// Build-time tool: typesets the user's guide, written in Markdown, into a PDF with Qt's own text
// layout and PDF writer. Usage: make_users_guide <guide.md> <output.pdf>. Exit code 0 on success.
#include <QFile>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_users_guide <guide.md> <output.pdf>\n");
    return 2;
  }
  QFile source(QString::fromLocal8Bit(argv[1]));
  if (!source.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "make_users_guide: cannot read %s\n", argv[1]);
    return 1;
  }
  const QString markdown = QString::fromUtf8(source.readAll());

  QPdfWriter writer(QString::fromLocal8Bit(argv[2]));
  writer.setTitle(QStringLiteral("Tessaplay Users Guide"));
  writer.setCreator(QStringLiteral("Tessaplay"));
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                   QPageLayout::Millimeter));
  writer.setResolution(300);

  QTextDocument document;
  document.setDefaultFont(QFont(QStringLiteral("Sans Serif"), 11));
  document.setMarkdown(markdown);
  // print() paginates onto the writer's page size and draws every page.
  document.print(&writer);
  QFile written(QString::fromLocal8Bit(argv[2]));
  if (!written.exists() || written.size() == 0) {
    std::fprintf(stderr, "make_users_guide: nothing was written to %s\n", argv[2]);
    return 1;
  }
  return 0;
}
