#include "tools/ConnectedShell.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QTextCursor>

ConnectedShell::ConnectedShell(QObject* parent) : QObject(parent) {}

ConnectedShell::~ConnectedShell()
{
    ConnectedShell::Close();
}

bool ConnectedShell::Execute(const QString& program, const QStringList& arguments)
{
    StopWatching();
    myDecoder.resetState();
    if (!InteractiveShell::Execute(program, arguments))
        return false;
    myOutputNotifier = new QSocketNotifier(OutputDescriptor(), QSocketNotifier::Read, this);
    connect(myOutputNotifier, &QSocketNotifier::activated, this, [this] { DataAvailable(); });
    if (ProcessDescriptor() >= 0) {
        myEndNotifier = new QSocketNotifier(ProcessDescriptor(), QSocketNotifier::Read, this);
        connect(myEndNotifier, &QSocketNotifier::activated, this, [this] { ProcessEnded(); });
    }
    return true;
}

void ConnectedShell::Close()
{
    // The notifiers go before their descriptors do.
    StopWatching();
    InteractiveShell::Close();
}

void ConnectedShell::StopWatching()
{
    delete myOutputNotifier;
    myOutputNotifier = nullptr;
    delete myEndNotifier;
    myEndNotifier = nullptr;
}

void ConnectedShell::ConnectToField(QPlainTextEdit* field)
{
    myEditField = field;
}

void ConnectedShell::DataAvailable()
{
    const QByteArray bytes = ReadAll();
    if (OutputEnded() && myOutputNotifier)
        myOutputNotifier->setEnabled(false);
    // Decoded even while no field is bound, so a character split across
    // chunks comes out whole once one is.
    const QString text = myDecoder.decode(bytes);
    if (!myEditField || text.isEmpty())
        return;
    QScrollBar* scroll = myEditField->verticalScrollBar();
    const bool atEnd = scroll->value() == scroll->maximum();
    QTextCursor end(myEditField->document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
    // Follows the output while the user has not scrolled back.
    if (atEnd)
        scroll->setValue(scroll->maximum());
}

void ConnectedShell::ProcessEnded()
{
    // Readable for good once the program has ended.
    if (myEndNotifier)
        myEndNotifier->setEnabled(false);
    DataAvailable();
    if (!IsRunning())
        emit Completed();
}
