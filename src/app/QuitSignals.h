// Turns SIGTERM, SIGINT and SIGHUP into the application's quit sequence. The
// handler only writes a byte to a pipe; the event loop reads it and quits,
// so no Qt call is ever made inside the signal handler.
#pragma once

#include <QObject>

class QSocketNotifier;

class QuitSignals : public QObject {
    Q_OBJECT
public:
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;

private:
    void Pipe_Activated();

    QSocketNotifier* myNotifier = nullptr;
};
