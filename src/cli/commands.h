#pragma once
#include <QStringList>

// Each subcommand takes the arguments after its name and returns the process exit status:
// 0 success, 1 failure, 2 refused input.
int runPathsCommand(const QStringList &args);
int runPacketCommand(const QStringList &args);
int runImportChartCommand(const QStringList &args);
int runGenerateCommand(const QStringList &args);
// Ctrl-C (or a SIGTERM) during `generate` asks the run to stop, as the window's "Cancelar" does, and
// the embedded database engine is kept from shutting itself down on it. main() calls this first of
// all for that command, so that a Ctrl-C in its first instants does not end it by signal either.
void holdInterruptsForGenerate();
int runClassifyCommand(const QStringList &args);
int runDemoCommand(const QStringList &args);
int runViewCommand(const QStringList &args);
int runManualCommand(const QStringList &args);
