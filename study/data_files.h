#pragma once

#include <QString>
#include <QStringList>

namespace velmora::study {

// The file dialog's filter for every data file the analysis reads, then one
// per family and all files.
QString DataFileFilter();

// The most recently opened files, newest first (at most a few, as the
// settings keep them), and the folder of the last one.
QStringList RecentFiles();
QString LastFolder();
// Puts `path` first among the recent files and remembers its folder.
void RememberFile(const QString& path);

}  // namespace velmora::study
