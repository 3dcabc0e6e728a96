// What the four record windows share: the grey ground, the controls kept
// in place by their anchors as the window is resized, the position (and,
// for windows that keep it, the size) stored under the window's postfix as
// the user moves and resizes it and restored as it opens, the standard
// keys, and the window's end when it closes (with its list, store and the
// store's connection).
#pragma once

#include <QString>

#include "framework/desktop/ControlAnchors.h"
#include "framework/desktop/FrameworkWindow.h"

class QLabel;

class RecordWindow : public FrameworkWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecordWindow)
public:
    struct Layout {
        QString title;
        QString postfix;
        // Whether the size is stored and restored, not the position only.
        bool keepsSize = true;
        Style style = Style::Document;
        QSize size;
        QSize minimum;
    };

    bool IsClosed() const { return myIsClosed; }
    // The area the controls are placed on, below the menu bar.
    QWidget* Content() const { return myContent; }

    static inline const QColor kGround = QColor(0xE3, 0xE3, 0xE3);
    static inline const QColor kHelpTextColour = QColor(0x66, 0x67, 0x67);

protected:
    // Restores the stored position; the controls come next.
    explicit RecordWindow(const Layout& layout);

    // Places control at geometry (content coordinates), following the
    // edges in locks as the window is resized.
    template <class Control>
    Control* Place(Control* control, const QRect& geometry, int locks)
    {
        myAnchors.Add(control, geometry, locks);
        return control;
    }
    // A plain static text, right- or left-aligned or centred.
    QLabel* StaticText(const QString& text, const QRect& geometry, int locks, Qt::Alignment alignment);
    // The grey multi-line help text that lies over an empty list.
    QLabel* HelpText(const QString& text, const QRect& geometry, int locks);
    // A vertical line between the list and the editors.
    void Separator(const QRect& geometry, int locks);

    // Restores position and, where kept, size (the window's Open).
    void Open() override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Layout myLayout;
    QWidget* myContent = nullptr;
    ControlAnchors myAnchors;
    bool myIsClosed = false;
};
