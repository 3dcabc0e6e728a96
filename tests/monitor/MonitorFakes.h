// Recording stand-ins for the monitor's two outward seams: the desktop
// notifier and the shell transcript. Each installs itself while it lives.
#pragma once

#include <QStringList>
#include <functional>
#include <mutex>

#include "monitor/SensorNotifier.h"
#include "monitor/ShellCommandTarget.h"

class RecordingNotifier : public SensorNotifier {
public:
    RecordingNotifier() { SensorNotifier::Install(this); }
    ~RecordingNotifier() override { SensorNotifier::Install(nullptr); }

    void ShowNotification(const QString& message) override
    {
        if (myOnNotice)
            myOnNotice();
        std::lock_guard<std::mutex> guard(myMutex);
        myNotices.append(message);
    }
    QStringList Notices() const
    {
        std::lock_guard<std::mutex> guard(myMutex);
        return myNotices;
    }
    // Runs inside each notice, before it is recorded.
    void OnNotice(std::function<void()> f) { myOnNotice = std::move(f); }

private:
    mutable std::mutex myMutex;
    QStringList myNotices;
    std::function<void()> myOnNotice;
};

// Records every call as one line: "show", "title <t>", "command <s>".
class RecordingShellTarget : public ShellCommandTarget {
public:
    RecordingShellTarget()
    {
        ShellCommandTarget::SetProvider([this] {
            ++myProvided;
            return this;
        });
    }
    ~RecordingShellTarget() override { ShellCommandTarget::SetProvider({}); }

    void Show() override { Note(QStringLiteral("show")); }
    void SetTitle(const QString& title) override { Note(QStringLiteral("title ") + title); }
    void DoCommand(const QString& s) override { Note(QStringLiteral("command ") + s); }

    QStringList Calls() const { return myCalls; }
    QStringList Commands() const
    {
        QStringList commands;
        for (const QString& call : myCalls) {
            if (call.startsWith(QStringLiteral("command ")))
                commands.append(call.mid(8));
        }
        return commands;
    }
    int Provided() const { return myProvided; }
    // Runs inside each call, before it is recorded.
    void OnCall(std::function<void()> f) { myOnCall = std::move(f); }

private:
    void Note(const QString& call)
    {
        if (myOnCall)
            myOnCall();
        myCalls.append(call);
    }

    QStringList myCalls;
    int myProvided = 0;
    std::function<void()> myOnCall;
};
