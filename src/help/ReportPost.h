// One report of a report form on its way to the report service: an
// HTTP/1.0 form post to the path "emu.php" at the root of the
// reportEndpointURL setting, run on a worker thread so the event loop goes
// on. Only a 2xx reply counts as sent. Destroying the post (its form
// closed) aborts it, and nothing comes back.
#pragma once

#include <QObject>
#include <QString>

#include "framework/base/Dictionary.h"

class WorkerTask;

class ReportPost : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportPost)
public:
    // The post gives up after this long without progress.
    static constexpr int kTimeoutSeconds = 10;

    explicit ReportPost(QObject* parent = nullptr);
    ~ReportPost() override;

    // The address a report goes to for the setting's value: its scheme,
    // host and port with the path "/emu.php". Empty for a value that is no
    // http or https address with a host; such a report is not sent.
    static QString EndpointURL(const QString& setting);
    // The same for the setting in force.
    static QString EndpointURL();

    // Posts the report's pairs in their order, once; answers false when
    // this post was started before.
    bool Start(const DictionaryRef& report);
    bool IsRunning() const;

signals:
    // The post has ended: sent is true for a 2xx reply, false for any other
    // reply, no connection, no reply or a time-out.
    void Finished(bool sent);

private:
    WorkerTask* myTask;
};
