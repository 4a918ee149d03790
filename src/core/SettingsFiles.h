#pragma once

#include "core/DrawProject.h"
#include "core/LockFiles.h"
#include "core/Prompt.h"
#include "core/Rtf.h"
#include "core/TextFiles.h"
#include "core/WindowSettings.h"

#include <QList>
#include <QString>

#include <functional>

// The settings files saved at exit and loaded at start-up, and the order they go in.
//
// Saving: Setting.lu (the projects; a failure stops the save), then, each step on its own whatever
// the others did, SettingA.lu, SoundSet.dat, pingbi.dat, zmkm.dat (only while the password is not
// saved yet: a changed password whose file could not be written, an old password in the clear),
// LockState.dat. One message at the end names every file that could not be written.
//
// Loading: no Setting.lu, nothing is loaded. Otherwise the projects; a fault in the file is
// reported and the load ends with the projects read so far. No SettingA.lu, the load ends.
// Otherwise its lines 1 to 10 are applied, then pingbi.dat is loaded, then lines 11 to 20; then
// SoundSet.dat, zmkm.dat and LockState.dat.
namespace SettingsFiles {

// ProgramFolder() + "pingbi.dat".
QString blockedListPath();

// The blocked list is shown whole in a text box: a pingbi.dat above this size (tens of thousands of
// entries) is not loaded.
inline constexpr qint64 MaxBlockedListBytes = Rtf::MaxListBytes;
// When pingbi.dat is above the size: renames it aside (pingbi.dat.过大-<moment>, nothing lost), so that
// the program starts with an empty blocked list, and returns the message naming both names; "" when
// the file is within the size (or missing).
QString setAsideOversizedBlockedList();

// What SaveSettings writes.
struct SaveInput
{
    const QList<DrawProject>* projects = nullptr; // in the order of the project box
    WindowSettings window;
    // Saves the sound switch as SoundSet.dat (written by the sound player's own file class); false and a
    // message naming the file in *error when it could not be written.
    std::function<bool(QString* error)> saveSoundSet;
    LockPassword* password = nullptr;
    int lockState = 0;
    // Saves the blocked list as pingbi.dat (rich text, written by its own writer); as saveSoundSet.
    std::function<bool(QString* error)> saveBlockedList;
};

// Writes the files in order and returns those that could not be written (empty: all saved). When
// Setting.lu cannot be written, nothing else is written.
FileFailures saveAll(const SaveInput& input);
// The one error box for the files that could not be written: "保存设置时遇到错误！" and a line naming each
// file; empty when all were saved.
Prompt saveReport(const FileFailures& failures);

// Steps 1 and 2 of loading.
struct ProjectsLoad
{
    bool fileFound = false; // false: nothing at all is to be loaded
    bool complete = false;  // false: the file was faulty; the load ends after taking the projects
    QList<DrawProject> projects;
    Prompt report; // a fault: "读取设置时遇到错误！" with its description (error icon), for the window to show
};

// Reads Setting.lu.
ProjectsLoad loadProjects();

} // namespace SettingsFiles
