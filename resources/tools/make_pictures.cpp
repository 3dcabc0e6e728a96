// Draws the program's pictures (the sensor icons, the up and down marks and
// the logo) and writes them as "<resource number>.png" into a folder, plus
// the resource list that compiles them into the program. The PNGs are kept
// in the repository; run this only to change the artwork:
//   make_pictures <resources/pictures folder> <src/core/norvane_pictures.qrc>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>

static int IconResourceId(int n)
{
    if (n == 15) return 262;
    if (n == 47) return 263;
    if (n < 15) return n + 187;
    if (n < 47) return n + 186;
    return n + 185;
}

static QImage Blank(int w, int h, QColor fill = Qt::transparent)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

static QImage DrawIcon(int n)
{
    QImage image = Blank(48, 48);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor::fromHsv((n * 37) % 360, 160, 200));
    p.drawRoundedRect(4, 4, 40, 40, 6, 6);
    p.drawText(QRect(0, 0, 48, 48), Qt::AlignCenter, QString::number(n));
    return image;
}

static QImage DrawFlag()
{
    QImage image = Blank(32, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::red);
    p.drawRect(8, 4, 18, 12);
    p.drawLine(8, 4, 8, 29);
    return image;
}

static QImage DrawNew()
{
    QImage image = Blank(32, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(40, 170, 60));
    p.drawEllipse(3, 3, 26, 26);
    return image;
}

static QImage DrawLogo()
{
    QImage image = Blank(128, 128, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(30, 90, 160));
    p.drawEllipse(14, 14, 100, 100);
    return image;
}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        QTextStream(stderr) << "usage: make_pictures <pictures folder> <qrc file>\n";
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString qrcPath = QString::fromLocal8Bit(argv[2]);

    QList<QPair<int, QImage>> pictures{{169, DrawFlag()}, {178, DrawNew()}, {181, DrawLogo()}};
    for (int n = 1; n <= 76; ++n)
        pictures.append({IconResourceId(n), DrawIcon(n)});
    std::sort(pictures.begin(), pictures.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });

    for (const auto& [id, image] : pictures) {
        const QString path = folder + QStringLiteral("/%1.png").arg(id);
        if (!image.save(path, "PNG", 9)) {
            QTextStream(stderr) << "cannot write " << path << "\n";
            return 1;
        }
    }

    QFile qrc(qrcPath);
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        QTextStream(stderr) << "cannot write " << qrcPath << "\n";
        return 1;
    }
    QTextStream out(&qrc);
    out << "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/pictures\">\n";
    for (const auto& entry : pictures)
        out << QStringLiteral("  <file alias=\"%1.png\">../../resources/pictures/%1.png</file>\n")
                   .arg(entry.first);
    out << "</qresource>\n</RCC>\n";
    return 0;
}
