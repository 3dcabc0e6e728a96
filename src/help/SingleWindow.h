// The one instance of a window class of this layer: the open window, else
// a new one, shown as it is made. A window that has closed counts as none,
// also while its deletion is still pending.
#pragma once

#include <QPointer>

template <typename W>
class SingleWindow {
public:
    W* Existing() const { return myWindow && !myWindow->IsClosed() ? myWindow.data() : nullptr; }

    // make builds a new window when none is open.
    template <typename Make>
    W* Get(Make make)
    {
        if (!Existing()) {
            myWindow = make();
            myWindow->show();
        }
        return myWindow;
    }

private:
    QPointer<W> myWindow;
};
