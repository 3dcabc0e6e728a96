/*
 * Puts a recording shell script ahead of the old PATH and reads back what it wrote. The
 * constructor saves PATH for the destructor to restore; Calls parses the script's file afresh, and
 * WaitForCalls polls through it.
 */
#include "support/DesktopOpenerStub.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include "framework/base/Shell.h"

DesktopOpenerStub::DesktopOpenerStub() : myOldPath(qgetenv("PATH"))
{
    // "$*" joins the arguments with spaces, so a call with "a" and "b c" is recorded as "a b c".
    const QString script = QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$*\" >> %1\n")
                               .arg(Shell::QuoteWord(myDir.filePath(QStringLiteral("calls"))));
    QFile stub(myDir.filePath(QStringLiteral("xdg-open")));
    if (stub.open(QIODevice::WriteOnly))
        stub.write(script.toUtf8());
    stub.close();
    stub.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("PATH", SearchPath().toLocal8Bit());
}

DesktopOpenerStub::~DesktopOpenerStub()
{
    qputenv("PATH", myOldPath);
}

QString DesktopOpenerStub::SearchPath() const
{
    return myDir.path() + QLatin1Char(':') + QString::fromLocal8Bit(myOldPath);
}

QStringList DesktopOpenerStub::Calls() const
{
    QFile file(myDir.filePath(QStringLiteral("calls")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList calls = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // Each record ends in a newline, so "a\nb\n" splits into "a", "b" and an empty last entry.
    if (!calls.isEmpty() && calls.constLast().isEmpty())
        calls.removeLast();
    return calls;
}

bool DesktopOpenerStub::WaitForCalls(int count, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    while (Calls().size() < count) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}
