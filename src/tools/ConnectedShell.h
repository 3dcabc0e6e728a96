// An interactive shell whose output goes into an edit field as it arrives:
// the program's output raises DataAvailable on the event loop, which
// appends it to the bound field, decoded as UTF-8 across chunks and
// otherwise unchanged; its end raises Completed.
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringDecoder>

#include "framework/base/InteractiveShell.h"

class QPlainTextEdit;
class QSocketNotifier;

class ConnectedShell : public QObject, public InteractiveShell {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConnectedShell)
public:
    explicit ConnectedShell(QObject* parent = nullptr);
    ~ConnectedShell() override;

    bool Execute(const QString& program, const QStringList& arguments) override;
    void Close() override;

    // Binds the field that receives the output, replacing an earlier one;
    // nullptr unbinds, and output read meanwhile is dropped.
    void ConnectToField(QPlainTextEdit* field);

    QPointer<QPlainTextEdit> myEditField;

signals:
    // The program has ended.
    void Completed();

private:
    void DataAvailable();
    void ProcessEnded();
    void StopWatching();

    QSocketNotifier* myOutputNotifier = nullptr;
    QSocketNotifier* myEndNotifier = nullptr;
    QStringDecoder myDecoder{QStringDecoder::Utf8};
};
