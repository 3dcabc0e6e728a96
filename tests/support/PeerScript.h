// Runs one of the peer scripts in tests/peers with bash and waits for it, so
// a peer that will not start or stop never holds a test up for long.
#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace PeerScript {

// Runs script with arguments, writes input to it and closes its input, and
// waits up to milliseconds for it to start and again to end (then it is
// killed). output gets what it wrote, errors included, or why it did not
// run; answers whether it ended with exit code 0.
bool Run(const QString& script, const QStringList& arguments, int milliseconds, QString* output,
         const QByteArray& input = {},
         const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

}  // namespace PeerScript
