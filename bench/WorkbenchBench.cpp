// Repaints a workbench of 200 live sensor icons (names shown, every tenth
// with its chart) and 300 connections through the canvas's own paint event,
// beside drawing the same shapes straight onto a picture, and times saving
// it as a document.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "core/PictureLibrary.h"
#include "core/desktop/QFAppGlobalsIconLoading.h"
#include "framework/base/UserInterface.h"
#include "framework/desktop/ProgressBar.h"
#include "framework/draw/Graphics.h"
#include "monitor/QFAppGlobals.h"
#include "monitor/QFServerManager.h"
#include "monitor/SensorNotifier.h"
#include "workbench/EventCanvas.h"
#include "workbench/WorkbenchWindow.h"

namespace {

const int kIcons = 200;
const int kConnections = 300;
const int kRounds = 20;
const QSize kCanvas(1600, 1000);

class SilentNotifier : public SensorNotifier {
public:
    void ShowNotification(const QString&) override {}
};

class QuietInterface : public UserInterface {
public:
    void MessageBox(const QString&) override {}
};

// Runs the round three times untimed, so that first-use costs stay out of the figure, then times
// 20 rounds together and divides: 40,000,000 ns over 20 rounds gives 2 ms.
double MillisecondsPerRound(const std::function<void()>& round)
{
    for (int i = 0; i < 3; ++i)
        round();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kRounds; ++i)
        round();
    return timer.nsecsElapsed() / 1e6 / kRounds;
}

// Adds the sensors before the connections because a connection names its two ends by position in
// the same list. With an empty list on entry, positions 0 to 199 are the sensors, and DrawDirectly
// relies on that when it looks up the ends.
void Populate(QFServerManager& engine, WorkbenchWindow& window)
{
    for (int i = 0; i < kIcons; ++i) {
        QFServerDefintionRef d = QFServerDefintion::Create();
        d->SetProperty(SensorProperty::Kind, SensorKind::TCPWatcher);
        d->SetProperty(SensorProperty::Name, QStringLiteral("Sensor %1").arg(i));
        d->SetProperty(SensorProperty::Address, QStringLiteral("127.0.0.1"));
        d->SetProperty(SensorProperty::Status, i % 9 == 0 ? SensorStatus::Down : SensorStatus::Up);
        // Steps of 37 modulo 100 give 50 different values that jump up and down; sensor 0 starts
        // 0, 37, 74, 11.
        for (int k = 0; k < 50; ++k)
            d->PushValue(QString::number((k * 37 + i) % 100));
        engine.AddServer(d);
        QFVisualObjectRef e = QFVisualObject::Create();
        e->myType = QFVisualObject::kTypeSensor;
        // Twenty columns 78 apart and ten rows 95 apart. The last icon, 199, lands at 1502, 895
        // and ends at 1550, 943, so every icon fits on the 1600 x 1000 canvas.
        e->SetCoordinates(20 + (i % 20) * 78, 40 + (i / 20) * 95, 48, 48);
        e->myServerDefinition = d;
        // Uses picture positions 0 to 75, so the icons must be loaded before anything is drawn;
        // DrawDirectly dereferences the entry without a check.
        e->myIconIndex = i % 76;
        e->myShowHistogram = i % 10 == 0;
        window.myVisuals.push_back(e);
    }
    for (int i = 0; i < kConnections; ++i) {
        QFVisualObjectRef c = QFVisualObject::Create();
        c->myType = QFVisualObject::kTypeConnection;
        c->myIndex1 = i % kIcons;
        // No connection joins an icon to itself, since 6i + 1 is odd and so never a multiple of
        // 200. Connection 250 joins icons 50 and 151. From 200 on, the pairs repeat those of the
        // first hundred connections.
        c->myIndex2 = (i * 7 + 1) % kIcons;
        c->myLineWidth = 2;
        window.myVisuals.push_back(c);
    }
    window.mySelectedVisual = 5;
}

// The same shapes with no workbench around them: lines, icons, names and
// charts straight onto one picture.
void DrawDirectly(const WorkbenchWindow& window, QImage& target)
{
    QPainter g(&target);
    g.fillRect(target.rect(), Qt::white);
    g.setFont(Graphics::DefaultFont());
    const auto centre = [](const QFVisualObject& e) { return QPoint(e.myXCoordinate + 24, e.myYCoordinate + 24); };
    g.setPen(QPen(QColor(0x8E, 0x8E, 0x8E), 2));
    // Lines go first so that the icons drawn afterwards cover their ends, which run to the icon
    // centres.
    for (const QFVisualObjectRef& e : window.myVisuals)
        if (e->myType == QFVisualObject::kTypeConnection)
            g.drawLine(centre(*window.myVisuals[e->myIndex1]), centre(*window.myVisuals[e->myIndex2]));
    for (const QFVisualObjectRef& e : window.myVisuals) {
        if (e->myType != QFVisualObject::kTypeSensor)
            continue;
        // The chart is drawn on its own 200 x 48 picture, then copied 10 pixels right of the
        // 48-pixel icon, so the baseline pays for an off-screen picture too.
        if (e->myShowHistogram) {
            QImage chart = Graphics::NewPicture(200, 48);
            Graphics cg(chart);
            e->myServerDefinition->DrawHistogramPure(cg);
            g.drawImage(e->myXCoordinate + 58, e->myYCoordinate, chart);
        }
        g.drawImage(e->myXCoordinate, e->myYCoordinate, *QFAppGlobals::myIcons[e->myIconIndex]);
        g.setPen(Qt::black);
        g.drawText(e->myXCoordinate, e->myYCoordinate + 62, e->myServerDefinition->GetProperty(SensorProperty::Name));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt reads the platform when the application object is made, so this must come before it. A
    // platform already set by the caller is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("NORVANE_HOME", home.path().toLocal8Bit());
    qputenv("NORVANE_PREFS_DIR", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    SilentNotifier silent;
    SensorNotifier::Install(&silent);
    QuietInterface quiet;
    UserInterface::Install(&quiet);
    {
        ProgressBar bar;
        QLabel hint;
        // Fills the shared icon table that both drawings use; the bar and label serve this call
        // alone and go at the end of the block.
        QFAppGlobals::LoadIconsFrom(PictureLibrary::Shared(), QFAppGlobals::myIcons, &bar, &hint);
    }

    QFServerManager engine;
    QFAppGlobals::theSeverWatcher = &engine;
    {
        auto* window = new WorkbenchWindow();
        window->show();
        // Adds to the window whatever the canvas lacks: a 1700 x 1100 window with a 1500 x 900
        // canvas becomes 1800 x 1200. This needs the window shown first, so that the canvas has
        // its laid-out size.
        window->resize(window->size() + kCanvas - window->MainCanvas->size());
        // Lets pending resize and layout events run before the target picture takes its size from
        // the canvas.
        QCoreApplication::processEvents();
        Populate(engine, *window);
        QImage target(window->MainCanvas->size(), QImage::Format_RGB32);
        const double workbench_ms = MillisecondsPerRound([&] { window->MainCanvas->render(&target); });
        // Samples 1526, 919, the centre of the last icon. Black there brings a warning, but the
        // run goes on.
        if (target.pixel(20 + 19 * 78 + 24, 40 + 9 * 95 + 24) == qRgb(0, 0, 0))
            std::printf("warning: the repaint drew nothing\n");
        const double direct_ms = MillisecondsPerRound([&] { DrawDirectly(*window, target); });
        const QString path = home.filePath(QStringLiteral("Project.nvan"));
        const double save_ms = MillisecondsPerRound([&] { window->SaveToFile(path); });
        // Gathers the contents without writing a file and drops the result, to set beside the save
        // time.
        const double dictionary_ms = MillisecondsPerRound([&] { window->DocumentDictionary(); });

        std::printf("%d icons, %d connections on %dx%d, %d rounds each\n", kIcons, kConnections, target.width(),
                    target.height(), kRounds);
        std::printf("%-46s %10.2f ms\n", "workbench repaint (paint event)", workbench_ms);
        std::printf("%-46s %10.2f ms\n", "same shapes drawn directly (baseline)", direct_ms);
        std::printf("%-46s %10.2f ms\n", "save as document", save_ms);
        std::printf("%-46s %10.2f ms\n", "gathering the document only (baseline)", dictionary_ms);
        // The window goes while the engine and the installed interfaces still exist; the global
        // pointers to these locals are cleared only afterwards.
        delete window;
    }
    QFAppGlobals::theSeverWatcher = nullptr;
    SensorNotifier::Install(nullptr);
    UserInterface::Install(nullptr);
    return 0;
}
