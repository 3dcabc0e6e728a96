// Keeps a window's controls where its layout put them as the window is
// resized: each control keeps its distance to the edges it is locked to,
// and widens or grows when it is locked to both opposite edges.
#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

class ControlAnchors {
public:
    enum Lock { Left = 1, Top = 2, Right = 4, Bottom = 8, LeftTop = Left | Top, All = Left | Top | Right | Bottom };

    // designSize: the content size the geometries below are given for.
    explicit ControlAnchors(QSize designSize) : myDesignSize(designSize) {}

    // Places control at geometry and remembers how it follows the edges.
    void Add(QWidget* control, const QRect& geometry, int locks);
    // Moves and sizes every control for a content area of size.
    void Apply(QSize size) const;

private:
    struct Entry {
        QPointer<QWidget> control;
        QRect geometry;
        int locks;
    };
    QSize myDesignSize;
    QList<Entry> myEntries;
};
