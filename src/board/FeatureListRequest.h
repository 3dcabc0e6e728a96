// One feature-list request of a generic sensor script, run on a worker
// thread so the window that asked stays responsive; the reply body comes
// back as a queued signal on the thread that started it. Destroying the
// request (the window closed) aborts the network wait and drops the reply.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

class FeatureListRequest : public QObject {
    Q_OBJECT
public:
    // The editors wait this long for the script's reply.
    static constexpr int kTimeoutSeconds = 10;
    // Only this much of a reply is read.
    static constexpr qint64 kMaxReplyBytes = 256 * 1024;

    explicit FeatureListRequest(QObject* parent = nullptr);
    ~FeatureListRequest() override;

    // Sends GET address (taken as it is) once; a second call while the
    // first runs, or after it ended, does nothing and answers false.
    bool Start(const QString& address);
    bool IsRunning() const { return myRunning; }

    // Threads still running a request (aborted ones until they end), of
    // every window's background tasks (BackgroundTasks).
    static int RunningWorkers();

    // For the program's end: aborts every background task still running,
    // then waits up to milliseconds in all for their threads to end.
    // Answers whether every one has; those are gone then.
    static void AbortAll();
    static bool WaitForAll(int milliseconds);

signals:
    // The reply body, at most kMaxReplyBytes of it; empty when no reply came
    // in time or no connection could be made.
    void Finished(const QByteArray& body);

private:
    struct State;
    std::shared_ptr<State> myState;
    bool myStarted = false;
    bool myRunning = false;
};
