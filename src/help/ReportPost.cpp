/*
 * Runs one form post on a worker thread and reduces its outcome to a single bool. Start works out
 * the address on the calling thread, the worker posts and writes the result into a shared flag,
 * and the task's Finished signal passes that flag on as this object's own. An unusable address
 * takes the same route and ends as not sent.
 */
#include "help/ReportPost.h"

#include <QUrl>
#include <memory>

#include "core/ProgramSettings.h"
#include "framework/base/WorkerTask.h"
#include "framework/net/HTTPSocket.h"

namespace {

const QString kEndpointPath = QStringLiteral("/emu.php");

}  // namespace

ReportPost::ReportPost(QObject* parent) : QObject(parent), myTask(new WorkerTask(this)) {}

// The task goes with this object and aborts the post.
ReportPost::~ReportPost() = default;

QString ReportPost::EndpointURL(const QString& setting)
{
    const QUrl base(setting.trimmed(), QUrl::StrictMode);
    const QString scheme = base.scheme().toLower();
    if (!base.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        base.host().isEmpty())
        return QString();
    // Built anew from three parts, so a path, query or user name in the setting is dropped: port
    // 8080 with path /old?x=1 keeps 8080 and gets the path /emu.php.
    QUrl endpoint;
    endpoint.setScheme(scheme);
    endpoint.setHost(base.host());
    // port() is -1 when the setting names none, and setting -1 leaves the port out of the address.
    endpoint.setPort(base.port());
    endpoint.setPath(kEndpointPath);
    return endpoint.toString(QUrl::FullyEncoded);
}

QString ReportPost::EndpointURL()
{
    return EndpointURL(ProgramSettings::Value(ProgramSettings::kReportEndpointURL));
}

bool ReportPost::Start(const DictionaryRef& report)
{
    const QString url = EndpointURL();
    auto sent = std::make_shared<bool>(false);  // written by the worker before it ends
    // The worker captures values and shared pointers but not this object, so it touches no member
    // while it runs. Returning early on an empty address leaves the flag false.
    const bool started = myTask->Start([url, report, sent](const std::shared_ptr<AbortToken>& token) {
        if (url.isEmpty())
            return;
        HTTPSocket socket;
        socket.SetAbortToken(token);
        socket.SetFormData(report);
        socket.Post(url, kTimeoutSeconds);
        *sent = socket.ErrorCode() == 0 && socket.HTTPStatusCode() >= 200 && socket.HTTPStatusCode() < 300;
    });
    if (started)
        connect(myTask, &WorkerTask::Finished, this, [this, sent] { emit Finished(*sent); });
    return started;
}

bool ReportPost::IsRunning() const
{
    return myTask->IsRunning();
}
