#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

// velmora-cli run as a subprocess, as a user or a script would run it.
struct CliRun {
  int exitCode = -1;  // -1: did not finish in time, or crashed
  QByteArray out;
  QByteArray err;
};

inline CliRun runCli(const QStringList& arguments, int timeoutMs = 30000) {
  QProcess process;
  process.start(QStringLiteral(VELMORA_CLI_PATH), arguments);
  CliRun run;
  if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit) return run;
  run.exitCode = process.exitCode();
  run.out = process.readAllStandardOutput();
  run.err = process.readAllStandardError();
  return run;
}
