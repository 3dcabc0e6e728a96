// A child the tools tests run inside the test network's scanning namespace
// (support/TestNetwork), so that ping and arp see that network only:
//
//   tools_probe scan quick|medium NETWORK
//       one scan of the scanner; prints each device as "address = value"
//   tools_probe finder
//       the device finder window: prints its networks, starts the quick
//       scan on the test network, prints the rows it shows and the sensors
//       "Add to Repository" makes of them
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QToolButton>
#include <QTreeWidget>
#include <cstdio>

#include "framework/desktop/FrameworkApplication.h"
#include "monitor/EngineLock.h"
#include "monitor/QFAppGlobals.h"
#include "monitor/QFServerManager.h"
#include "monitor/SensorProperty.h"
#include "tools/NetworkScanWindow.h"
#include "tools/QFNetworkScanner.h"

namespace {

// A medium scan pings 254 hosts in turn, so this leaves it about 0.47 seconds for each.
constexpr int kScanBoundMs = 120000;
constexpr int kFinderBoundMs = 30000;
const QString kTestNetwork = QStringLiteral("192.0.2.255");

void Print(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
}

int Scan(const QString& mode, const QString& network)
{
    QFNetworkScanner scanner;
    // Every word other than "medium" selects the quick scan.
    scanner.SetScanMode(mode == QLatin1String("medium") ? QFNetworkScanner::kMediumMode : QFNetworkScanner::kQuickMode);
    scanner.SetNetworkAndMask(network, QString());
    scanner.Run();
    if (!scanner.wait(QDeadlineTimer(kScanBoundMs))) {
        Print(QStringLiteral("scan did not end"));
        return 1;
    }
    const DictionaryRef items = scanner.GetItems();
    // Null means that no run has published anything, which counts as a failure. An empty
    // dictionary prints nothing and still returns 0.
    if (!items) {
        Print(QStringLiteral("nothing published"));
        return 1;
    }
    for (int i = 0; i < scanner.ItemCount(items); ++i)
        Print(scanner.ItemKey(items, i) + QStringLiteral(" = ") + scanner.ItemValue(items, i));
    return 0;
}

int Finder()
{
    QFServerManager engine;
    // Set before the window is made and cleared only after the window is deleted, so the window
    // never sees a pointer to an engine that is gone.
    QFAppGlobals::theSeverWatcher = &engine;
    NetworkScanWindow* window = NetworkScanWindow::Instance();
    for (int i = 0; i < window->NetworksPopupMenu->count(); ++i)
        Print(QStringLiteral("network ") + window->NetworksPopupMenu->itemText(i));
    // Matches by the start of the text, as an entry may carry more than the address. If none
    // matches, findText gives -1 and no network is selected.
    window->NetworksPopupMenu->setCurrentIndex(window->NetworksPopupMenu->findText(kTestNetwork, Qt::MatchStartsWith));
    window->MethodPopupMenu->setCurrentIndex(0);
    window->BevelButton1->click();

    QElapsedTimer clock;
    clock.start();
    // The rows appear only while events are processed. After the bound the loop gives up without
    // an error: the rows present are printed and the result is still 0, so the caller has to judge
    // the output.
    while (window->ListBox1->topLevelItemCount() < 2 && clock.elapsed() < kFinderBoundMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    for (int i = 0; i < window->ListBox1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = window->ListBox1->topLevelItem(i);
        Print(QStringLiteral("row ") + row->text(0) + QLatin1Char('|') + row->text(1) + QLatin1Char('|') + row->text(2));
    }
    // The button is meant to take every row found, so all are selected first.
    window->ListBox1->selectAll();
    window->AddToRepositoryButton->click();
    // Held while the engine's list is walked, so that it cannot change under the loop.
    QMutexLocker lock(&EngineLock());
    for (const QFServerDefintionRef& sensor : engine.GetServerList())
        Print(QStringLiteral("sensor ") + sensor->GetProperty(SensorProperty::Address) + QLatin1Char('|') +
              sensor->GetProperty(SensorProperty::Name) + QLatin1Char('|') + sensor->GetProperty(SensorProperty::Kind));
    // Released before the window is closed and deleted, so none of that code runs under the lock.
    lock.unlock();
    window->close();
    // Deleted directly, since no event loop follows that would carry out a deferred deletion.
    delete window;
    QFAppGlobals::theSeverWatcher = nullptr;
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform when the application object is built, so this must come first; the
    // probe then needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    FrameworkApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // The program's own name counts as the first argument, hence 4 for "scan", a mode and a
    // network.
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String("scan"))
        return Scan(arguments.at(2), arguments.at(3));
    if (arguments.size() == 2 && arguments.at(1) == QLatin1String("finder"))
        return Finder();
    Print(QStringLiteral("usage: tools_probe scan quick|medium NETWORK | finder"));
    // Differs from the 1 of a failed scan, so a caller can tell a wrong call from a wrong result.
    return 2;
}
