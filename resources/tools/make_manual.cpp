// Turns the manual's HTML source into "NRV.pdf" with Qt's own PDF writer,
// at build time:  make_manual <manual.html> <NRV.pdf>
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextStream>

// Reads the HTML whole, sets it in a text document and prints that to an A4 PDF writer; wrong
// usage ends with 2, a failed read, page size or output with 1.
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        QTextStream(stderr) << "usage: make_manual <manual.html> <output.pdf>\n";
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        QTextStream(stderr) << "cannot read " << source.fileName() << "\n";
        return 1;
    }
    const QString html = QString::fromUtf8(source.readAll());

    const QString output = QString::fromLocal8Bit(argv[2]);
    QPdfWriter writer(output);
    if (!writer.setPageSize(QPageSize(QPageSize::A4))) {
        QTextStream(stderr) << "cannot set the page size\n";
        return 1;
    }
    writer.setResolution(300);
    writer.setTitle(QStringLiteral("Norvane User Manual"));
    writer.setCreator(QStringLiteral("Norvane"));

    QTextDocument document;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(10);
    document.setDefaultFont(font);
    // The style sheet has to be in place before setHtml(), because it applies only to HTML set
    // after it.
    document.setDefaultStyleSheet(QStringLiteral(
        "h1 { color: #123c82; } h2 { color: #123c82; margin-top: 14px; } "
        "th { background-color: #e4ebf5; text-align: left; } code { font-family: 'DejaVu Sans Mono'; }"));
    document.setHtml(html);
    // print() lays the text out on the writer's pages and numbers them.
    document.print(&writer);

    // print() returns nothing, so the file itself is the test: size() gives 0 for an empty file
    // and for one that does not exist.
    if (QFile(output).size() <= 0) {
        QTextStream(stderr) << "cannot write " << output << "\n";
        return 1;
    }
    return 0;
}
