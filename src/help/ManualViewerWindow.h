// The manual viewer: the manual "NRV.pdf" from the program's folder shown
// inside a window, with a slider that moves through it. The manual plays
// the part of a movie: its page count is the movie's duration and the page
// shown its current time, so the slider at v % shows the page at v % of
// the manual (the last one at 100 %).
#pragma once

#include <memory>

#include "help/StandardDocumentWindow.h"

class ControlAnchors;
class QLabel;
class QPdfDocument;
class QPdfView;
class QSlider;

class ManualViewerWindow : public StandardDocumentWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ManualViewerWindow)
public:
    // The window is the manual's size plus this strip below it.
    static constexpr int kStripHeight = 55;

    // The open manual viewer, else a new one, shown.
    static ManualViewerWindow* Instance();
    static ManualViewerWindow* Existing();
    ~ManualViewerWindow() override;

    // Where the manual is looked for; the program's folder unless a test
    // points elsewhere.
    using ManualLocator = QString (*)();
    static void SetManualLocator(ManualLocator locator);

    // Moves the movie's time to the slider's share of its duration.
    void Slider1_ValueChanged();

    // The movie's duration (the manual's page count) and current time,
    // in its own units (pages); 0 without a movie.
    qint64 MovieDuration() const;
    qint64 MovieTime() const { return myMovieTime; }
    // The page the player shows, counted from 0.
    int PageShown() const;
    // The area below the menus: the player and the strip.
    QWidget* Content() const { return myContent; }

    int myCurrentPage = 0;
    // The manual as the player's movie; nullptr until it has been loaded.
    QPdfDocument* myMovie = nullptr;

    QLabel* HintField = nullptr;
    QPdfView* MoviePlayer1 = nullptr;
    QSlider* Slider1 = nullptr;

protected:
    void Open() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ManualViewerWindow();
    void Constructor();
    // Gives the area below the menus this size.
    void ResizeContent(const QSize& size);

    QWidget* myContent = nullptr;
    std::unique_ptr<ControlAnchors> myAnchors;
    qint64 myMovieTime = 0;
};
