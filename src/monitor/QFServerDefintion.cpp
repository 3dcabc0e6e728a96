#include "monitor/QFServerDefintion.h"

#include <QMutexLocker>
#include <charconv>
#include <cmath>

#include "framework/Base64.h"
#include "framework/Clock.h"
#include "framework/UserInterface.h"
#include "monitor/EngineLock.h"
#include "monitor/SensorAddress.h"
#include "monitor/SensorNotifier.h"
#include "monitor/ShellCommandTarget.h"

namespace {

const QString kUnnamed = QStringLiteral("[unnamed]");
const QString kNoAddress = QStringLiteral("-");
const QString kDownNotice = QStringLiteral("DOWN since: ");
const QString kUpNotice = QStringLiteral("UP since: ");
const QString kNoticeDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString kTranscriptTitle = QStringLiteral("Workbench Transcript");
const QString kAddressPlaceholder = QStringLiteral("%s");
const QString kLineEnd = QStringLiteral("\n");
const QString kAddressRefused = QStringLiteral(
    "The command was not run: the sensor's address is not a plain host name, IP address or URL.");

// MIME's line length for Base64 text (57 bytes of data per line).
const int kBase64LineLength = 76;

Variant KeyOf(qint32 number)
{
    return Variant(static_cast<int>(number));
}

QString Base64Lines(const QString& text)
{
    return QString::fromLatin1(Base64::Encode(text.toUtf8(), kBase64LineLength));
}

}  // namespace

QFServerDefintion::QFServerDefintion()
{
    Constructor();
}

void QFServerDefintion::Constructor()
{
    QMutexLocker locker(&EngineLock());
    myProperties = Dictionary::Create();
    myPreviousProperties = Dictionary::Create();
    myProperties->SetValue(KeyOf(SensorProperty::Status), SensorStatus::New);
    myProperties->SetValue(KeyOf(SensorProperty::Kind), SensorKind::Undefined);
    myProperties->SetValue(KeyOf(SensorProperty::Name), kUnnamed);
    myProperties->SetValue(KeyOf(SensorProperty::Address), kNoAddress);
    myProperties->SetValue(SensorProperty::KTypeKey, SensorProperty::KTypeValue);
    myValueBuffer = QFStringRingBuffer();
    myDownSinceDate.reset();
}

void QFServerDefintion::SetProperty(qint32 number, const QString& value)
{
    QMutexLocker locker(&EngineLock());
    myProperties->SetValue(KeyOf(number), value);
}

void QFServerDefintion::SetProperty(qint32 number, double value)
{
    QMutexLocker locker(&EngineLock());
    myProperties->SetValue(KeyOf(number), value);
}

QString QFServerDefintion::GetProperty(qint32 number) const
{
    QMutexLocker locker(&EngineLock());
    return TextOf(myProperties->Value(KeyOf(number)));
}

bool QFServerDefintion::HasProperty(qint32 number) const
{
    QMutexLocker locker(&EngineLock());
    return myProperties->HasKey(KeyOf(number));
}

bool QFServerDefintion::HasPreviousProperty(qint32 number) const
{
    QMutexLocker locker(&EngineLock());
    return myPreviousProperties->HasKey(KeyOf(number));
}

QString QFServerDefintion::GetPreviousProperty(qint32 number) const
{
    QMutexLocker locker(&EngineLock());
    return TextOf(myPreviousProperties->Value(KeyOf(number)));
}

QString QFServerDefintion::TextOf(const Variant& value) const
{
    if (VariantKind::IsNil(value))
        return QString();
    if (VariantKind::IsDouble(value))
        return NumberText(value.toDouble());
    return value.toString();
}

QString QFServerDefintion::NumberText(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    // The shortest plain decimal that reads back as the same double.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc())
        return QString::number(value, 'g', 17);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

void QFServerDefintion::SaveCurrentToPrevious()
{
    QMutexLocker locker(&EngineLock());
    for (int i = 0; i < myProperties->Count(); ++i)
        myPreviousProperties->SetValue(myProperties->Key(i), TextOf(myProperties->ValueAt(i)));
}

void QFServerDefintion::PushValue(const QString& value)
{
    QMutexLocker locker(&EngineLock());
    myValueBuffer.PushItem(value);
}

QStringList QFServerDefintion::GetHistory() const
{
    QMutexLocker locker(&EngineLock());
    return myValueBuffer.GetStrings();
}

std::optional<QDateTime> QFServerDefintion::GetDownSinceDate() const
{
    QMutexLocker locker(&EngineLock());
    return myDownSinceDate;
}

void QFServerDefintion::SetDownSinceDate(const std::optional<QDateTime>& date)
{
    QString notice;
    {
        QMutexLocker locker(&EngineLock());
        if (date && !myDownSinceDate) {
            myDownSinceDate = date;
            notice = kDownNotice + date->toString(kNoticeDateFormat) + GetProperty(SensorProperty::Name);
        } else if (!date && myDownSinceDate) {
            myDownSinceDate.reset();
            notice = kUpNotice + Clock::Now().toString(kNoticeDateFormat) +
                     GetProperty(SensorProperty::Name);
        }
    }
    // The notifier starts its tool in the background; the lock is not needed
    // for that.
    if (!notice.isEmpty())
        SensorNotifier::Current().ShowNotification(notice);
}

DictionaryRef QFServerDefintion::GetDictionary() const
{
    QMutexLocker locker(&EngineLock());
    DictionaryRef saved = Dictionary::Create();
    for (int i = 0; i < myProperties->Count(); ++i) {
        const Variant key = myProperties->Key(i);
        // The account's secrets stay out of every document.
        if (VariantKind::SameKey(key, KeyOf(SensorProperty::UserId)) ||
            VariantKind::SameKey(key, KeyOf(SensorProperty::Password)))
            continue;
        saved->SetValue(key, Base64Lines(TextOf(myProperties->ValueAt(i))));
    }
    return saved;
}

void QFServerDefintion::PerformShellCommand(const QString& command) const
{
    QString line = command;
    if (command.contains(kAddressPlaceholder, Qt::CaseInsensitive)) {
        // A URL's user name and password never reach the transcript.
        const QString address = SensorAddress::WithoutCredentials(GetProperty(SensorProperty::Address));
        if (!SensorAddress::IsPlainAddress(address)) {
            Ui::MsgBox(kAddressRefused);
            return;
        }
        line.replace(kAddressPlaceholder, SensorAddress::QuoteShellWord(address), Qt::CaseInsensitive);
    }
    // The window work runs without the engine's lock: opening a transcript
    // starts a shell and may show a window.
    ShellCommandTarget* target = ShellCommandTarget::Shared();
    if (!target)
        return;
    target->Show();
    target->SetTitle(kTranscriptTitle);
    target->DoCommand(line + kLineEnd);
}
