// The desktop notifier: raises a notification through the growlnotify tool
// in the folder the preferences name, and tells whether a folder holds a
// working tool. Where that folder is the default one and holds no tool, the
// tool shipped with the program stands in for it.
#pragma once

#include <QString>
#include <QStringList>

class QFGrowl {
public:
    static inline const QString kDefaultFolder = QStringLiteral("/usr/local/bin/");
    static inline const QString kToolName = QStringLiteral("growlnotify");
    // The availability check gives up on a tool that has not answered by then.
    static constexpr int kAvailabilityTimeoutMs = 2000;

    virtual ~QFGrowl() = default;

    // Starts the tool in the background to show message; never waits for it
    // and reports nothing.
    virtual void ShowNotification(const QString& message);
    // Runs the tool of folder path with its version option and answers
    // whether its output contains "Copyright".
    virtual bool IsGrowlAvailable(const QString& path);

    // The folder rule: empty becomes the default folder, and a final "/" is
    // made sure of.
    static QString ToolFolder(const QString& folder);
    static QString ToolPath(const QString& folder);
    // The folder "growlPath" names in the preference store; empty when the
    // key was never stored or there is no store.
    static QString StoredFolder();
    // The notification's shell line for the tool in folder.
    static QString NotificationCommandLine(const QString& folder, const QString& message);

    // The folder whose tool runs for folder: the folder rule's result, but
    // when that is the default folder and it holds no tool, the first
    // shipped folder that does. searched, when given, receives every tool
    // path looked at; found tells whether any of them is a tool.
    QString FolderInForce(const QString& folder, QStringList* searched = nullptr, bool* found = nullptr) const;

    // Tells the user once per run that no tool could be found at all; this
    // forgets that it was told (a new run).
    static void ForgetMissingToolReport();

protected:
    // Where the tools shipped with the program are, in search order.
    virtual QStringList ShippedToolFolders() const;
};
