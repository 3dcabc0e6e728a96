// Drives the modal sheets a call under test shows: each step runs on the
// next modal window that appears (a fresh one each time), while the call's
// own modal loop runs. Steps that never get their window fail the test once
// the bound passes, and whatever modal window is then up is closed so the
// call returns.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

class ModalScript : public QObject {
public:
    using Step = std::function<void(QWidget*)>;

    explicit ModalScript(int boundMilliseconds = 15000) : myBound(boundMilliseconds)
    {
        myTimer.setInterval(5);
        connect(&myTimer, &QTimer::timeout, this, [this] { Tick(); });
        myClock.start();
        myTimer.start();
    }
    ~ModalScript() override { myTimer.stop(); }

    ModalScript& Then(Step step)
    {
        mySteps.append(std::move(step));
        return *this;
    }
    // Runs a step only on a modal window of type T; fails the test otherwise.
    template <class T>
    ModalScript& ThenOn(std::function<void(T*)> step)
    {
        return Then([step](QWidget* w) {
            T* typed = qobject_cast<T*>(w);
            if (!typed) {
                ADD_FAILURE() << "unexpected modal window " << w->metaObject()->className();
                if (auto* d = qobject_cast<QDialog*>(w))
                    d->reject();
                return;
            }
            step(typed);
        });
    }

    int StepsRun() const { return myRun; }
    bool AllRun() const { return myRun == mySteps.size(); }

private:
    void Tick()
    {
        if (myBusy)
            return;
        QWidget* modal = QApplication::activeModalWidget();
        if (myRun < mySteps.size()) {
            if (modal && modal->isVisible() && modal != myLast) {
                myLast = modal;
                myBusy = true;
                Step step = mySteps[myRun++];
                step(modal);
                myBusy = false;
                myClock.restart();
                return;
            }
        }
        if (myClock.elapsed() > myBound) {
            if (myRun < mySteps.size())
                ADD_FAILURE() << "modal step " << myRun << " found no window in time";
            myRun = mySteps.size();
            if (auto* d = qobject_cast<QDialog*>(modal)) {
                ADD_FAILURE() << "a modal window stayed open: " << d->metaObject()->className();
                d->reject();
            }
            myClock.restart();
        }
    }

    QTimer myTimer;
    QElapsedTimer myClock;
    QList<Step> mySteps;
    qsizetype myRun = 0;
    QPointer<QWidget> myLast;
    int myBound;
    bool myBusy = false;
};
