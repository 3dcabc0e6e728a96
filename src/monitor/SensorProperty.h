// The numbers of a sensor's properties and the texts of its kinds and
// statuses, as every layer names them.
#pragma once

#include <QString>

namespace SensorProperty {
inline constexpr int Name = 1;            // display name
inline constexpr int Address = 2;         // Apache base URL or TCP host
inline constexpr int Status = 5;          // SensorStatus
inline constexpr int IdleWorkers = 6;     // Apache "IdleWorkers"
inline constexpr int BusyWorkers = 7;     // Apache "BusyWorkers"
inline constexpr int BytesPerReq = 8;     // Apache "BytesPerReq"
inline constexpr int BytesPerSec = 9;     // Apache "BytesPerSec"
inline constexpr int ReqPerSec = 10;      // Apache "ReqPerSec"
inline constexpr int Uptime = 11;         // Apache "Uptime", seconds
inline constexpr int CPULoad = 13;        // Apache "CPULoad"
inline constexpr int TotalAccesses = 14;  // Apache "Total Accesses"
inline constexpr int Kind = 20;           // SensorKind
inline constexpr int TotalKBytes = 21;    // Apache "Total kBytes"
inline constexpr int LastResult = 22;     // TCP outcome / generic reply length
inline constexpr int CheckTime = 23;      // time of the last check, seconds
inline constexpr int Port = 30;           // TCP port
inline constexpr int Latency = 31;        // TCP connect time, milliseconds
inline constexpr int ReplyText = 40;      // reply text of the last status code
inline constexpr int UserId = 50;         // HTTP authentication user
inline constexpr int Password = 51;       // HTTP authentication password
inline constexpr int URL = 52;            // simple HTTP / generic URL
inline constexpr int BytesReceived = 53;  // body bytes of the last reply
inline constexpr int Feature = 100;       // generic feature line
inline constexpr int GenericValue = 101;  // generic last value
inline constexpr int ExpectedValue = 1002;  // generic expected value
// The one text key: the record kind of the saved form.
inline const QString KTypeKey = QStringLiteral("kType");
inline const QString KTypeValue = QStringLiteral("sensor");
}  // namespace SensorProperty

namespace SensorKind {
inline const QString Apache = QStringLiteral("apache");
inline const QString HTTPPing = QStringLiteral("httpPing");
inline const QString TCPWatcher = QStringLiteral("tcpWatcher");
inline const QString Generic = QStringLiteral("generic");
inline const QString Undefined = QStringLiteral("typeUndefined");
}  // namespace SensorKind

namespace SensorStatus {
inline const QString New = QStringLiteral("new");
inline const QString Up = QStringLiteral("up");
inline const QString Down = QStringLiteral("down");
inline const QString NoStatus = QStringLiteral("noStatus");
}  // namespace SensorStatus

// Kinds and statuses compare with letter case ignored.
inline bool SameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
