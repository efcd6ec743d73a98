// Runs a program to its end and keeps what it wrote, for tests that drive
// command-line tools.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

struct ProcessRun {
  int exitCode = -1;  // -1 also when the program did not start, crashed or ran out of time
  QByteArray out;
  QByteArray err;
};

inline ProcessRun runProcess(const QString& program, const QStringList& arguments,
                             const QString& workingDir = {}) {
  QProcess process;
  process.setWorkingDirectory(workingDir);
  process.start(program, arguments);
  ProcessRun result;
  if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) return result;
  result.exitCode = process.exitCode();
  result.out = process.readAllStandardOutput();
  result.err = process.readAllStandardError();
  return result;
}
