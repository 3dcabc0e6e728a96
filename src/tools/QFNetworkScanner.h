// The device finder's scanner: a background thread that makes the devices
// of one IPv4 network answer with ping and reads them from the system's
// address-resolution table with "arp -a", into a dictionary from each
// device's address to "host name|hardware address|interface". The quick
// mode pings the given (broadcast) address four times, the medium mode each
// of the 254 hosts of its /24 once, reading the table after every ping.
//
// The dictionary is shared with the event loop: the scanner stores each
// entry under its lock, and readers take the lock for each count, key or
// value they read (ItemCount, ItemKey, ItemValue).
#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

#include "framework/base/Dictionary.h"
#include "framework/base/InteractiveShell.h"

class QFNetworkScanner : public QThread {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QFNetworkScanner)
public:
    static constexpr qint32 kMediumMode = 1;
    static constexpr qint32 kQuickMode = 2;
    // How long Kill and the destructor wait for the thread to end.
    static constexpr int kEndWaitMs = 10000;

    // Makes the shell each run drives its commands through; tests give one
    // that records them.
    using ShellFactory = std::function<std::unique_ptr<InteractiveShell>()>;

    explicit QFNetworkScanner(QObject* parent = nullptr);
    // Stops a running scan, ends its command and waits for the thread.
    ~QFNetworkScanner() override;

    void SetNetworkAndMask(const QString& network, const QString& mask);
    void SetScanMode(qint32 mode);
    void SetShellFactory(ShellFactory factory);

    // Starts a run on the thread; nothing while one runs.
    void Run();
    // Asks the run to end at its next check and ends the command it runs;
    // does not wait.
    void StopDiscover();
    // Ends the run where it stands: it stores no further entry and
    // publishes nothing; waits (up to kEndWaitMs) for the thread.
    void Kill();

    // The published dictionary: nullptr until a run has finished, then the
    // working dictionary itself. Read it only through the three below.
    DictionaryRef GetItems() const;
    int ItemCount(const DictionaryRef& items) const;
    QString ItemKey(const DictionaryRef& items, int index) const;
    QString ItemValue(const DictionaryRef& items, int index) const;

    bool IsActive() const { return myIsActive.load(); }

    // The commands of a run, as program and arguments.
    static QStringList QuickPing(const QString& network);
    static QStringList MediumPing(const QString& host);
    static QStringList TableRead();

    // The fields of the scanner, as its owner and tests see them.
    QString myNetwork;
    QString myNetworkMask;
    qint32 myScanMode = 0;

protected:
    // The thread's Run event.
    void run() override;

private:
    void RunDiscover();
    void RunDiscoverQuickMode();
    void RunDiscoverMediumMode();

    InteractiveShell* NewShell();
    // Starts command (program, then its arguments) on the run's shell.
    void Start(const QStringList& command);
    // Waits for the running command to end; with stopEarly it gives up
    // once a stop is requested. False when the run was killed.
    bool WaitForCommand(bool stopEarly);
    // Parses the table text into the working dictionary; false when the
    // run was killed meanwhile.
    bool ParseTable(const QByteArray& text);
    void Publish();
    bool Killed() const { return myKilled.load(); }

    std::atomic<bool> myDoStop{false};
    std::atomic<bool> myKilled{false};
    std::atomic<bool> myIsActive{false};
    ShellFactory myShellFactory;

    // Guards the two dictionary references and every read or change of the
    // dictionary.
    mutable QMutex myItemLock;
    DictionaryRef myItemDict;
    DictionaryRef myPublicItemDict;

    // Guards myShell against a stop from the event loop while the thread
    // replaces it.
    mutable QMutex myShellLock;
    std::unique_ptr<InteractiveShell> myShell;
};
