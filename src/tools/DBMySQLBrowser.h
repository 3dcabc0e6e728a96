// The "Database Browser" window: connects to one MySQL server at a time and
// shows, read only, its tables, the column schema of the chosen table and
// every row of it, one line a row. Connecting and reading run on a worker
// thread; the window's buttons and lists wait meanwhile, and closing it
// cancels what the worker waits for.
//
// The record centers' "Test Server" fills the five connection fields
// (DBAddressField, DBPortField, DBDBNameField, DBAccountField,
// DBPasswordField) and shows the window; nothing connects until the user
// presses Connect.
#pragma once

#include <QPointer>
#include <QStringList>
#include <memory>

#include "tools/ToolWindow.h"

class MySQLDatabase;
class MySQLRecordSet;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QProgressBar;
class QStringListModel;
class QToolButton;

class DBMySQLBrowser : public ToolWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DBMySQLBrowser)
public:
    // The open browser, or a new one in its opening state.
    static DBMySQLBrowser* Instance();
    ~DBMySQLBrowser() override;

    // The current record of rs as one line: the fields' texts joined by
    // "; " once the line has begun.
    static QString GetStringForRecord(const MySQLRecordSet* rs);
    static QString GetNameForDBFieldSchema(qint32 code);

    void DBConnectButton_Action();
    void DBDisconnectButton_Action();
    void DBTablesListBox_Change();
    // Reads the chosen table's rows and hands nothing on.
    void ForwardDataToABImporter();

    // Whether a connect or a table read is under way.
    bool IsBusy() const { return myRequest; }
    // The lines the values list shows.
    QStringList ValueRows() const;

    std::shared_ptr<MySQLDatabase> theDB;

    QLabel* StaticText1 = nullptr;
    QComboBox* PopupMenu1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QLineEdit* DBAddressField = nullptr;
    QLineEdit* DBPortField = nullptr;
    QLabel* StaticText5 = nullptr;
    QLineEdit* DBDBNameField = nullptr;
    QLabel* StaticText3 = nullptr;
    QLineEdit* DBAccountField = nullptr;
    QLabel* StaticText4 = nullptr;
    QLineEdit* DBPasswordField = nullptr;
    QFrame* Separator2 = nullptr;
    QListWidget* DBTablesListBox = nullptr;
    QListWidget* DBFieldsListBox = nullptr;
    QListView* DBValuesListBox = nullptr;
    QToolButton* DBDisconnectButton = nullptr;
    QToolButton* DBConnectButton = nullptr;
    QProgressBar* ChasingArrows1 = nullptr;
    QLabel* PathField = nullptr;
    QLabel* DBStatusText = nullptr;

signals:
    // A connect or a table read has ended and the window shows its result.
    void WorkDone();

protected:
    void Open() override;

private:
    struct TableRead;
    DBMySQLBrowser();
    // Runs work on a worker with the connection; then done on the event
    // loop, unless the window has gone.
    void RunOnWorker(std::function<void(MySQLDatabase&)> work, std::function<void()> done);
    void SetWaiting(bool waiting);
    void ShowTable(const TableRead& read);
    void SetStatus(const QString& text);

    QStringListModel* myValues = nullptr;
    QPointer<QObject> myRequest;
    bool myTablesEnabled = false;
    bool myFieldsEnabled = false;
    bool myValuesEnabled = false;
};
