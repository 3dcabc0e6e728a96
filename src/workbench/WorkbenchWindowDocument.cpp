// The workbench's document (File > Save) and its picture copy (Edit > Copy).
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMutexLocker>
#include <QPainter>
#include <cmath>

#include "core/XMLDictionary.h"
#include "framework/base/Credentials.h"
#include "framework/base/UserInterface.h"
#include "framework/desktop/FileTypes.h"
#include "monitor/EngineLock.h"
#include "monitor/QFAppGlobals.h"
#include "monitor/QFServerManager.h"
#include "workbench/EventCanvas.h"
#include "workbench/WorkbenchWindow.h"

namespace {

const QString kDocumentType = QStringLiteral("application/nvane");
const QString kDocumentSuffix = QStringLiteral("nvan");
const QString kVisualsKey = QStringLiteral("visuals");
const QString kSensorsKey = QStringLiteral("sensors");
const QString kReferenceKey = QStringLiteral("=refVisual=");
const QColor kOverlayColor(0xC2, 0xC2, 0xC2);
const int kOverlayPitch = 20;
const int kOverlayOffset = 23;
const int kOverlayExtraRows = 5;

// A sensor's record as the document keeps it: its saved form, with the
// user names and passwords of its addresses left out as its user id and
// password are.
DictionaryRef SensorRecord(const QFServerDefintion& sensor)
{
    DictionaryRef record = sensor.GetDictionary();
    for (qint32 number : {SensorProperty::Address, SensorProperty::URL}) {
        const Variant key(number);
        // An address key that the record lacks is skipped, so stripping adds no entry. Where the
        // key exists, the entry is rewritten when stripping changed the text, and otherwise keeps
        // the form GetDictionary gave it.
        if (!record->HasKey(key))
            continue;
        const QString text = sensor.GetProperty(number);
        const QString stripped = Credentials::Strip(text);
        if (stripped != text)
            record->SetValue(key, QFServerDefintion::SavedFormText(stripped));
    }
    return record;
}

}  // namespace

bool WorkbenchWindow::_FileSave_Action()
{
    const QString path = ChooseDocumentFile();
    // A cancelled dialog gives an empty path. It is tested here because SaveToFile beeps at one,
    // and a cancel should stay silent.
    if (!path.isEmpty())
        SaveToFile(path);
    return false;
}

QString WorkbenchWindow::ChooseDocumentFile()
{
    QFileDialog dialog(this);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile lets the user name a file that does not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (const std::optional<FileType> type = FileTypes::Find(kDocumentType))
        dialog.setNameFilter(FileTypes::DialogFilter(*type));
    // Qt appends the suffix to a name typed without one, so "plan" is saved as "plan.nvan".
    dialog.setDefaultSuffix(kDocumentSuffix);
    dialog.selectFile(DefaultDocumentName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

// Builds the tree that SaveToFile writes. Visuals and sensors are both keyed by list position from
// 0, and the reference in a visual's record is the key of its sensor. With sensors A and B in the
// live list, an element showing B gets the reference 1.
DictionaryRef WorkbenchWindow::DocumentDictionary() const
{
    DictionaryRef visuals = Dictionary::Create();
    DictionaryRef sensors = Dictionary::Create();
    {
        // One hold, so that the references and the sensors' keys describe
        // the same list.
        QMutexLocker locker(&EngineLock());
        static const QFServerManager::ServerList kNoList;
        // Without an engine the list is empty: no sensors are written and the references all stay
        // -1.
        const QFServerManager::ServerList& list =
            QFAppGlobals::theSeverWatcher ? QFAppGlobals::theSeverWatcher->GetServerList() : kNoList;
        for (size_t i = 0; i < myVisuals.size(); ++i) {
            DictionaryRef record = myVisuals[i]->GetDictionary();
            // -1 marks an element that has no sensor, and also one whose sensor is not in the live
            // list. Such a sensor gets no record under the sensors key either.
            qint32 reference = -1;
            if (const QFServerDefintionRef sensor = myVisuals[i]->GetServerDefinition()) {
                const auto at = std::find(list.begin(), list.end(), sensor);
                if (at != list.end())
                    reference = static_cast<qint32>(at - list.begin());
            }
            record->SetValue(kReferenceKey, reference);
            visuals->SetValue(static_cast<qint32>(i), ToVariant(record));
        }
        for (size_t i = 0; i < list.size(); ++i)
            sensors->SetValue(static_cast<qint32>(i), ToVariant(SensorRecord(*list[i])));
    }
    DictionaryRef root = Dictionary::Create();
    root->SetValue(kVisualsKey, ToVariant(visuals));
    root->SetValue(kSensorsKey, ToVariant(sensors));
    return root;
}

// A failed write is reported to the user here and not returned, so callers cannot tell it from a
// success.
void WorkbenchWindow::SaveToFile(const QString& path)
{
    if (path.isEmpty()) {
        Ui::Beep();
        return;
    }
    // The writer replaces the file only once the whole new one is written.
    if (!XMLDictionary::SaveXML(DocumentDictionary(), path, true))
        Ui::MsgBox(SaveFailedMessage());
}

// The picture copy

bool WorkbenchWindow::_EditCopy_Action()
{
    // Timer1_Action returns at once while this is set, so no repaint is requested from there
    // during the copy. An early return added before the reset below would stop the timer's
    // repaints for good.
    myIsDoingEdit = true;
    const QImage picture = CopyPicture();
    // A null picture leaves the clipboard as it was.
    if (!picture.isNull())
        QGuiApplication::clipboard()->setImage(picture);
    myIsDoingEdit = false;
    return false;
}

QImage WorkbenchWindow::CopyPicture()
{
    QImage picture(MainCanvas->size(), QImage::Format_RGB32);
    // A canvas of no width or height gives a null image, which the caller takes as nothing to
    // copy.
    if (picture.isNull())
        return picture;
    // A new QImage holds undefined pixels, and render without flags leaves out the widget's
    // background, so the ground has to be laid first.
    picture.fill(Qt::white);
    // The canvas paints itself into the picture, as on the screen.
    MainCanvas->render(&picture, QPoint(0, 0), QRegion(), QWidget::RenderFlags());
    InvalidatePicture(&picture);
    return picture;
}

// Three fans of lines: from the top left corner to points down the right edge, from the top right
// corner to points down the left edge, and from the middle of the top edge to points along the
// bottom.
QList<QLine> WorkbenchWindow::OverlayLines(int width, int height)
{
    QList<QLine> lines;
    // For a height of 100 the limit is 100 / 20 + 5 = 10, so i runs from -1 to 10 and the far ends
    // lie at 3, 23, 43 and so on to 223. The ends below the picture make steep lines that leave
    // through its bottom edge.
    for (int i = -1; i <= height / static_cast<double>(kOverlayPitch) + kOverlayExtraRows; ++i) {
        lines.append(QLine(0, 0, width, kOverlayPitch * i + kOverlayOffset));
        lines.append(QLine(width, 0, 0, kOverlayPitch * i + kOverlayOffset));
    }
    const int middle = static_cast<int>(std::trunc(width / 2.0));
    // For a width of 90 the limit is 4.5, so i runs from 0 to 4 and the lines end at 23 to 103,
    // the last one past the right edge.
    for (int i = 0; i <= width / static_cast<double>(kOverlayPitch); ++i)
        lines.append(QLine(middle, 0, kOverlayPitch * i + kOverlayOffset, height));
    return lines;
}

void WorkbenchWindow::InvalidatePicture(QImage* p)
{
    // QPainter cannot begin on a null image.
    if (!p || p->isNull())
        return;
    QPainter g(p);
    g.setRenderHint(QPainter::Antialiasing, false);
    // A pen of width 0 is cosmetic in Qt: one pixel wide under whatever transform.
    g.setPen(QPen(kOverlayColor, 0));
    for (const QLine& line : OverlayLines(p->width(), p->height()))
        g.drawLine(line);
}
