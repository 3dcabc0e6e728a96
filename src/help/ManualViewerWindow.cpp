/*
 * Shows the manual as a PDF one page at a time and lets a slider move through it. Constructor
 * builds the controls and their anchors without a document; Open then finds and loads the manual,
 * and only after a successful load sets myMovie, which the slider handler and the page queries
 * test before they ask for pages. Slider1_ValueChanged turns the slider's value into a time and a
 * page. A resize of the content area passes through eventFilter, which has ControlAnchors place
 * the controls again.
 */
#include "help/ManualViewerWindow.h"

#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfPageRenderer>
#include <QPdfView>
#include <QResizeEvent>
#include <QSlider>
#include <algorithm>
#include <cmath>

#include "framework/base/ProgramFolders.h"
#include "framework/base/UserInterface.h"
#include "framework/desktop/ControlAnchors.h"
#include "help/SingleWindow.h"

namespace {

const QString kTitle = QStringLiteral("Manual Viewer");
const QString kManualName = QStringLiteral("NRV.pdf");
const QString kManualMissing = QStringLiteral("Sorry. The manual called 'NRV.pdf' could not be found.");
const QString kManualUnreadable = QStringLiteral("Sorry. The manual called 'NRV.pdf' could not be opened.");
const QColor kBackground(0x81, 0x81, 0x81);
const QSize kDesignSize(600, 700);
const QSize kMinimumSize(64, 64);
constexpr int kSliderMaximum = 100;

QString ManualBesideTheProgram()
{
    return ProgramFolders::ProgramFile(kManualName);
}

// Asked anew at each Open, so a locator set later affects only windows opened after it.
ManualViewerWindow::ManualLocator theLocator = ManualBesideTheProgram;
SingleWindow<ManualViewerWindow> theViewer;

}  // namespace

ManualViewerWindow* ManualViewerWindow::Instance()
{
    return theViewer.Get([] { return new ManualViewerWindow; });
}

ManualViewerWindow* ManualViewerWindow::Existing()
{
    return theViewer.Existing();
}

void ManualViewerWindow::SetManualLocator(ManualLocator locator)
{
    // A null locator brings back the program's folder.
    theLocator = locator ? locator : ManualBesideTheProgram;
}

ManualViewerWindow::ManualViewerWindow()
{
    Constructor();
}

ManualViewerWindow::~ManualViewerWindow()
{
    // The player lets go of the movie before either goes.
    MoviePlayer1->setDocument(nullptr);
}

void ManualViewerWindow::Constructor()
{
    setObjectName(QStringLiteral("ManualViewerWindow"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    SetTitle(kTitle);
    myContent = InstallContentArea(kMinimumSize);
    ResizeContent(kDesignSize);
    myContent->setAutoFillBackground(true);
    QPalette grey = myContent->palette();
    grey.setColor(QPalette::Window, kBackground);
    myContent->setPalette(grey);
    // The rectangles added below are measured in this design size, with the strip starting at 685
    // of 700.
    myAnchors = std::make_unique<ControlAnchors>(kDesignSize);

    using A = ControlAnchors;
    HintField = new QLabel(myContent);
    HintField->setObjectName(QStringLiteral("HintField"));
    HintField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    myAnchors->Add(HintField, QRect(400, 685, 196, 15), A::Right | A::Bottom);

    // No controller, no border, no resizing to the movie: only the page.
    MoviePlayer1 = new QPdfView(myContent);
    MoviePlayer1->setObjectName(QStringLiteral("MoviePlayer1"));
    MoviePlayer1->setFrameShape(QFrame::NoFrame);
    MoviePlayer1->setPageMode(QPdfView::PageMode::SinglePage);
    MoviePlayer1->setZoomMode(QPdfView::ZoomMode::FitInView);
    // One page at a time is drawn on the event loop: QtPdf 6.4 never frees
    // the render thread of its threaded mode.
    if (auto* renderer = MoviePlayer1->findChild<QPdfPageRenderer*>())
        renderer->setRenderMode(QPdfPageRenderer::RenderMode::SingleThreaded);
    myAnchors->Add(MoviePlayer1, QRect(0, 0, 600, 685), A::All);

    Slider1 = new QSlider(Qt::Horizontal, myContent);
    Slider1->setObjectName(QStringLiteral("Slider1"));
    Slider1->setRange(0, kSliderMaximum);
    Slider1->setValue(0);
    Slider1->setSingleStep(1);
    Slider1->setPageStep(1);
    // A new value only when the user lets go.
    Slider1->setTracking(false);
    myAnchors->Add(Slider1, QRect(0, 685, 100, 15), A::Left | A::Bottom);
    connect(Slider1, &QSlider::valueChanged, this, &ManualViewerWindow::Slider1_ValueChanged);

    // Installed after the three controls are anchored, so a resize finds them all.
    myContent->installEventFilter(this);
    myCurrentPage = 0;
}

void ManualViewerWindow::Open()
{
    const QString manual = theLocator();
    if (manual.isEmpty() || !QFileInfo(manual).isFile()) {
        Ui::MsgBox(kManualMissing);
        return;
    }
    HintField->setText(kManualName);

    auto* movie = new QPdfDocument(this);
    // A document without pages is refused as well: MovieDuration() - 1 would be -1, below the
    // lower bound of the clamp in Slider1_ValueChanged.
    if (movie->load(manual) != QPdfDocument::Error::None || movie->pageCount() <= 0) {
        // Nothing to show or to take a size from.
        delete movie;
        Ui::MsgBox(kManualUnreadable);
        return;
    }
    myMovie = movie;
    MoviePlayer1->setDocument(myMovie);

    // Points are taken as pixels: a first page of 595 x 842 gives a content area of 595 x 897, the
    // extra 55 being kStripHeight.
    const QSize movieSize = myMovie->pagePointSize(0).toSize();
    ResizeContent(QSize(movieSize.width(), movieSize.height() + kStripHeight));
    Ui::MsgBox(QString::number(Slider1->maximum()));
}

void ManualViewerWindow::ResizeContent(const QSize& size)
{
    // The window's height includes its menu bar, so that is added to leave the content the full
    // size asked for.
    const int menuHeight = WindowMenuBar() ? WindowMenuBar()->sizeHint().height() : 0;
    resize(size.width(), size.height() + menuHeight);
}

qint64 ManualViewerWindow::MovieDuration() const
{
    return myMovie ? myMovie->pageCount() : 0;
}

int ManualViewerWindow::PageShown() const
{
    // Asks the player rather than myMovieTime, which at 100 % is one past the last page.
    return myMovie ? MoviePlayer1->pageNavigator()->currentPage() : 0;
}

void ManualViewerWindow::Slider1_ValueChanged()
{
    if (!myMovie)
        return;
    // With 40 pages, a value of 50 gives time 20 and page 20; 99 gives 39.6, floored to 39; 100
    // gives time 40, which the clamp turns into page 39.
    const double share = static_cast<double>(Slider1->value()) / kSliderMaximum;
    myMovieTime = static_cast<qint64>(std::floor(share * static_cast<double>(MovieDuration())));
    // The time past the last page's start shows the last page.
    const int page = static_cast<int>(std::clamp<qint64>(myMovieTime, 0, MovieDuration() - 1));
    MoviePlayer1->pageNavigator()->jump(page, QPointF());
}

bool ManualViewerWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The event carries the content area's new size. It is not consumed here; the base class
    // decides the answer.
    if (watched == myContent && event->type() == QEvent::Resize)
        myAnchors->Apply(static_cast<QResizeEvent*>(event)->size());
    return StandardDocumentWindow::eventFilter(watched, event);
}
