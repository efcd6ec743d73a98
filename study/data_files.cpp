/*
 * Builds the file dialog's filter for data files and keeps the recently opened files in the
 * application's settings. RememberFile writes the list and the folder that RecentFiles and
 * LastFolder read back.
 */
#include "study/data_files.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace velmora::study {
namespace {

// The cap on the recent list; RememberFile drops the oldest paths beyond it.
constexpr qsizetype kMostRecentFiles = 8;
const QString kRecentKey = QStringLiteral("recentFiles");
const QString kFolderKey = QStringLiteral("lastFolder");

struct Family {
  const char* name;
  const char* patterns;
};

// The families of data files, by the extensions their readers know.
constexpr Family kFamilies[] = {
    {"Text tables", "*.csv *.tsv *.txt *.csv.gz *.tsv.gz *.txt.gz"},
    {"Spreadsheets", "*.xlsx *.xlsm *.ods *.xls"},
    {"SPSS files", "*.sav *.zsav *.por"},
    {"Stata files", "*.dta"},
    {"SAS files", "*.sas7bdat *.xpt"},
};

}  // namespace

QString DataFileFilter() {
  QStringList every;
  QStringList filters;
  for (const Family& family : kFamilies) {
    every << QString::fromLatin1(family.patterns);
    filters << QStringLiteral("%1 (%2)").arg(QString::fromLatin1(family.name),
                                             QString::fromLatin1(family.patterns));
  }
  // The combined entry comes first, so the dialog offers every readable file by default. The
  // result is "Data files (all patterns)", then one entry per family, then "All files (*)", joined
  // by ";;".
  filters.prepend(QStringLiteral("Data files (%1)").arg(every.join(QLatin1Char(' '))));
  filters << QStringLiteral("All files (*)");
  return filters.join(QStringLiteral(";;"));
}

QStringList RecentFiles() {
  return QSettings().value(kRecentKey).toStringList();
}

QString LastFolder() {
  // Before any file is remembered, this gives the home folder.
  return QSettings().value(kFolderKey, QDir::homePath()).toString();
}

void RememberFile(const QString& path) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  QStringList recent = RecentFiles();
  // Removing before prepending keeps each path only once. Reopening the third file moves it to the
  // front instead of adding a copy, and absolute paths make two spellings of one file match.
  recent.removeAll(absolute);
  recent.prepend(absolute);
  while (recent.size() > kMostRecentFiles) recent.removeLast();
  QSettings settings;
  settings.setValue(kRecentKey, recent);
  settings.setValue(kFolderKey, QFileInfo(absolute).absolutePath());
}

}  // namespace velmora::study
