// Where Norvane keeps its files on a Linux desktop: the data folder for the
// record stores, the preference folder and the folder of its program files.
#pragma once

#include <QString>
#include <QStringList>

namespace ProgramFolders {

// $NORVANE_HOME, else $XDG_DATA_HOME/Norvane (default ~/.local/share/Norvane).
// Created on first use with mode 0700, since it holds commands we run and
// account data.
QString DataFolder();

// $NORVANE_PREFS_DIR, else $XDG_CONFIG_HOME (default ~/.config). Created
// with mode 0700 when missing.
QString PreferencesFolder();

// Program files (the manual, pictures): the executable's folder when the
// file is there, else the install's share/norvane folder. Answers the path
// of name in the first folder that holds it, or the path beside the
// executable when neither does.
QString ProgramFile(const QString& name);

// The folders that hold the tools shipped with the program, in the order
// they are searched: the executable's folder, then the install's bin
// folder (when it is another one).
QStringList ProgramToolFolders();

// Creates folder (and its parents) when missing and gives it mode 0700.
// Answers whether the folder exists afterwards.
bool EnsurePrivateFolder(const QString& folder);

}  // namespace ProgramFolders
